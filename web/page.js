// The page: lays the form out from the calculation's own tables, and shows
// what the calculation answers. It computes nothing of the design itself:
// every number is read, checked and written by the WebAssembly module.
'use strict';

(function () {
  const $ = (id) => document.getElementById(id);

  // The module's entry points, each a JSON text in and out.
  let module = null;
  function call(name, types, args) {
    return JSON.parse(module.ccall(name, 'string', types, args));
  }
  const tables = () => call('korven_tables', [], []);
  const runDesign = (request) => call('korven_run', ['string'], [JSON.stringify(request)]);
  const saveDesign = (request) => call('korven_save', ['string'], [JSON.stringify(request)]);
  const readDatum = (field, text, sep) =>
    call('korven_design_datum', ['string', 'string', 'number'], [field, text, sep.charCodeAt(0)]);
  function openDesign(bytes, sep) {
    // The file's bytes as they are: the reader itself refuses what is not
    // UTF-8.
    const at = module._malloc(Math.max(bytes.length, 1));
    try {
      module.HEAPU8.set(bytes, at);
      return call('korven_open', ['number', 'number', 'number'], [at, bytes.length, sep.charCodeAt(0)]);
    } finally {
      module._free(at);
    }
  }

  let T = null;  // the tables
  const state = {
    sep: '.',
    titleBlock: {},
    loadCases: { firstName: '', more: [], eitherDirection: false },
    fileName: '',       // of the design file opened or saved last
    savedBytes: null,   // what that file held: the design is changed when it differs
    last: null,         // the answer of the last completed run
  };

  // ---- the form, from the tables ----------------------------------------

  // A label as the window draws it: a Greek letter large, the rest its
  // subscript. greekBytes counts UTF-8 bytes; a Greek letter is two.
  function labelNode(row, forId) {
    const label = document.createElement('label');
    label.htmlFor = forId;
    if (row.greekBytes > 0) {
      const greek = document.createElement('span');
      greek.className = 'greek';
      greek.textContent = row.label.slice(0, 1);
      const sub = document.createElement('sub');
      sub.textContent = row.label.slice(1);
      label.append(greek, sub);
    } else {
      label.textContent = row.label;
    }
    return label;
  }

  // A text field of the page or of a dialog.
  function textInput(id, text, title) {
    const input = document.createElement('input');
    input.type = 'text';
    if (id) input.id = id;
    input.value = text || '';
    if (title) input.title = title;
    return input;
  }

  // The field of a row of the tables, under its label at the row's place in
  // the window's grid.
  function placeField(grid, row, firstRow) {
    const input = textInput(row.field, '', row.toolTip);
    input.name = row.name;
    input.spellcheck = false;
    const label = labelNode(row, row.field);
    const gridRow = String(row.row - firstRow + 1);
    label.style.gridRow = gridRow;
    label.style.gridColumn = String(2 * row.column - 1);
    input.style.gridRow = gridRow;
    input.style.gridColumn = String(2 * row.column);
    grid.append(label, input);
    return input;
  }

  function buildForm() {
    const inputs = $('inputs');
    for (const row of T.inputs) {
      const input = placeField(inputs, row, 1);
      if (row.kind === 'designData') {
        input.readOnly = true;
        input.title += ' (Edit > Design data)';
      }
      input.addEventListener('input', updateTitle);
    }
    const outputs = $('outputs');
    const firstRow = Math.min(...T.results.map((r) => r.row));
    for (const row of T.results) {
      const input = placeField(outputs, row, firstRow);
      input.readOnly = true;
      input.tabIndex = -1;
      input.className = 'result';
    }
  }

  const designData = () => T.inputs.filter((r) => r.kind === 'designData');
  const defaultText = (row, sep) => (sep === ',' ? row.defaultComma : row.defaultPoint);

  function fieldTexts() {
    const texts = {};
    for (const row of T.inputs) texts[row.field] = $(row.field).value;
    return texts;
  }
  function setFieldTexts(texts) {
    for (const row of T.inputs) {
      if (typeof texts[row.field] === 'string') $(row.field).value = texts[row.field];
    }
  }
  function clearResults() {
    for (const row of T.results) $(row.field).value = '';
  }

  function request(extra) {
    return Object.assign({
      sep: state.sep,
      texts: fieldTexts(),
      loadCases: state.loadCases,
      titleBlock: state.titleBlock,
    }, extra);
  }

  // ---- messages, one at a time, as the window's boxes ---------------------

  const queue = [];
  function showMessages(texts, then) {
    for (const text of texts) queue.push({ text, then: null });
    if (queue.length > 0) queue[queue.length - 1].then = then || null;
    else if (then) then();
    if (!$('messageBox').open) nextMessage();
  }
  function nextMessage() {
    if (queue.length === 0) return;
    $('messageText').textContent = queue[0].text;
    $('messageBox').showModal();
    $('messageOk').focus();
  }
  function messageClosed() {
    const shown = queue.shift();
    if (queue.length > 0) {
      nextMessage();
    } else if (shown && shown.then) {
      shown.then();
    }
  }

  // ---- the run ------------------------------------------------------------

  function timeText() {
    const d = new Date();
    const two = (n) => String(n).padStart(2, '0');
    return d.getFullYear() + '-' + two(d.getMonth() + 1) + '-' + two(d.getDate()) +
      ' ' + two(d.getHours()) + ':' + two(d.getMinutes());
  }

  function run(options) {
    const quiet = options && options.quiet;
    const answer = runDesign(request({
      report: true, dateTime: timeText(), openReport: 'below',
    }));
    if (!answer.completed) {
      state.last = null;
      showResultsPanels(null);
      if (quiet) {
        clearResults();
        return answer;
      }
      // The fields keep what they showed; the message is closed, then the
      // cursor goes to what it is about.
      showMessages([answer.errorText], () => {
        if (answer.errorCase > 0) {
          editLoadCases(answer.errorCase);
        } else if (answer.errorField) {
          const field = $(answer.errorField);
          field.focus();
          field.select();
        }
      });
      return answer;
    }
    for (const [field, text] of Object.entries(answer.display)) $(field).value = text;
    state.last = answer;
    showResultsPanels(answer);
    if (!quiet) showMessages(answer.messages);
    return answer;
  }

  function showResultsPanels(answer) {
    const governing = $('governing');
    const failing = $('failingChecks');
    governing.hidden = !answer || !answer.governing;
    governing.textContent = answer ? answer.governing : '';
    failing.hidden = !answer || !answer.failingChecks;
    failing.textContent = answer ? answer.failingChecks : '';
    for (const id of ['cmdReportHtml', 'cmdDiagramSvg', 'cmdDrawingFile', 'cmdPrint', 'cmdCopy']) {
      $(id).disabled = !answer;
    }
    for (const id of ['designPanel', 'diagramPanel', 'reportPanel']) $(id).hidden = !answer;
    if (!answer) {
      $('report').srcdoc = '';
      $('diagram').replaceChildren();
      return;
    }
    $('bars').textContent = 'Bars suggested: ' + answer.bars;
    const body = $('codeChecks').tBodies[0];
    body.replaceChildren();
    for (const c of answer.codeChecks) {
      const tr = body.insertRow();
      for (const text of [c.what, c.clause, c.values]) tr.insertCell().textContent = text;
      const verdict = tr.insertCell();
      verdict.textContent = c.pass ? 'pass' : 'fail';
      verdict.className = c.pass ? 'pass' : 'fail';
    }
    // The diagram's SVG is the module's own drawing: parsed as SVG, not as
    // HTML, and put in as a node.
    const svg = new DOMParser().parseFromString(answer.diagramSvg, 'image/svg+xml');
    $('diagram').replaceChildren(document.importNode(svg.documentElement, true));
    $('report').srcdoc = answer.reportHtml;
  }

  // ---- downloads ------------------------------------------------------------

  function download(name, type, text) {
    const url = URL.createObjectURL(new Blob([text], { type }));
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }
  // A name for what is downloaded: the pile mark, else the design file's.
  function baseName() {
    const mark = (state.titleBlock.pileMark || '').trim();
    const name = mark || state.fileName.replace(/\.korven$/i, '') || 'korven';
    return name.replace(/[^\w.\- ]+/g, '_');
  }

  // ---- design files -----------------------------------------------------------

  function designBytes() {
    const answer = saveDesign(request());
    return answer.ok ? answer.bytes : null;
  }
  function updateTitle() {
    const name = state.fileName || 'Untitled';
    const changed = state.savedBytes !== null && designBytes() !== state.savedBytes;
    document.title = (changed ? '*' : '') + name + ' - KORVEN';
  }
  function markSaved(name) {
    state.fileName = name;
    state.savedBytes = designBytes();
    updateTitle();
  }
  // The design as the file or the program's values give it.
  function applyDesign(shown) {
    setFieldTexts(shown.texts);
    state.titleBlock = shown.titleBlock;
    state.loadCases = shown.loadCases;
    clearResults();
    state.last = null;
    showResultsPanels(null);
  }
  function confirmDiscard() {
    if (state.savedBytes === null || designBytes() === state.savedBytes) return true;
    return window.confirm('The design has changes that are not saved. Discard them?');
  }

  function newDesign() {
    if (!confirmDiscard()) return;
    const texts = {};
    for (const row of T.inputs) texts[row.field] = row.kind === 'designData' ? defaultText(row, state.sep) : '';
    applyDesign({ texts, titleBlock: {}, loadCases: { firstName: '', more: [], eitherDirection: false } });
    markSaved('');
  }

  async function openFile(file) {
    // The reader refuses a file over 1 MiB: a byte more than that is enough
    // for it to say so.
    const bytes = new Uint8Array(await file.slice(0, (1 << 20) + 1).arrayBuffer());
    const answer = openDesign(bytes, state.sep);
    if (!answer.ok) {
      showMessages(['The design could not be opened from ' + file.name + ': ' + answer.error]);
      return;
    }
    applyDesign(answer);
    markSaved(file.name);
  }

  function save() {
    const answer = saveDesign(request());
    if (!answer.ok) {
      showMessages(['The design could not be saved: ' + answer.error]);
      return;
    }
    const name = state.fileName || baseName() + '.korven';
    download(name, 'application/x-korven', answer.bytes);
    markSaved(name);
  }

  // The separator switch: the texts go through the design file, which
  // stores numbers with a point, and come back with the new separator.
  function setSeparator(sep) {
    if (sep === state.sep) return;
    const saved = saveDesign(request());
    if (!saved.ok) {
      // A field that is no number with the separator in force could not be
      // carried over to the other one: said, and the separator kept.
      $('separator').value = state.sep;
      showMessages(['The decimal separator was not changed: ' + saved.error]);
      return;
    }
    const wasSaved = state.savedBytes !== null && saved.bytes === state.savedBytes;
    const hadResults = state.last !== null;
    const shown = openDesign(new TextEncoder().encode(saved.bytes), sep);
    if (shown.ok) {
      setFieldTexts(shown.texts);
      state.loadCases = shown.loadCases;
    }
    state.sep = sep;
    $('separator').value = sep;
    if (wasSaved) state.savedBytes = designBytes();
    if (hadResults) run({ quiet: true });
    updateTitle();
  }

  // ---- design data ----------------------------------------------------------

  function editDesignData() {
    const body = $('designDataTable').tBodies[0];
    body.replaceChildren();
    for (const row of designData()) {
      const tr = body.insertRow();
      const input = textInput('edt' + row.field.slice(3), $(row.field).value, row.toolTip);
      tr.insertCell().append(labelNode(row, input.id));
      tr.insertCell().append(input);
      const range = tr.insertCell();
      range.className = 'range';
      range.textContent = state.sep === ',' ? row.rangeComma : row.rangePoint;
      if (row.rangeNote) range.title = row.rangeNote;
      tr.insertCell().textContent = row.description;
    }
    $('designDataBox').showModal();
  }
  function designDataOk() {
    const read = [];
    for (const row of designData()) {
      const input = $('edt' + row.field.slice(3));
      const answer = readDatum(row.field, input.value, state.sep);
      if (answer.refusal) {
        showMessages([answer.refusal], () => {
          input.focus();
          input.select();
        });
        return;
      }
      read.push([row.field, answer.shown]);
    }
    for (const [field, text] of read) $(field).value = text;
    $('designDataBox').close();
    updateTitle();
  }
  function designDataDefaults() {
    for (const row of designData()) $('edt' + row.field.slice(3)).value = defaultText(row, state.sep);
  }

  // ---- title block ------------------------------------------------------------

  function editTitleBlock() {
    const body = $('titleBlockTable').tBodies[0];
    body.replaceChildren();
    for (const f of T.titleBlock) {
      const tr = body.insertRow();
      const input = textInput('tb' + f.name, state.titleBlock[f.name]);
      if (f.name === 'date') input.placeholder = timeText().slice(0, 10);
      const label = document.createElement('label');
      label.htmlFor = input.id;
      label.textContent = f.caption;
      tr.insertCell().append(label);
      tr.insertCell().append(input);
    }
    $('titleBlockBox').showModal();
  }
  function titleBlockOk() {
    const block = {};
    for (const f of T.titleBlock) block[f.name] = $('tb' + f.name).value;
    state.titleBlock = block;
    $('titleBlockBox').close();
    updateTitle();
  }

  // ---- load cases -------------------------------------------------------------

  // One row a case: the first is the P, M and H fields; the last is always
  // empty, for a new case.
  function caseRow(body, c, first) {
    const tr = body.insertRow();
    const cells = [['name', c.name], ['P', c.P], ['M', c.M], ['H', c.H]];
    for (const [key, text] of cells) {
      const input = textInput('', text);
      input.dataset.key = key;
      input.setAttribute('aria-label', key === 'name' ? 'Name' : key);
      if (key === 'name') {
        input.className = 'name';
        if (first) input.placeholder = '1';
      }
      input.addEventListener('input', () => {
        const rows = body.rows;
        if (tr === rows[rows.length - 1] && !first) caseRow(body, { name: '', P: '', M: '', H: '' }, false);
      });
      tr.insertCell().append(input);
    }
    const cell = tr.insertCell();
    if (!first) {
      const remove = document.createElement('button');
      remove.type = 'button';
      remove.textContent = 'Remove';
      remove.addEventListener('click', () => {
        if (tr !== body.rows[body.rows.length - 1]) tr.remove();
      });
      cell.append(remove);
    }
    return tr;
  }
  function rowCase(tr) {
    const c = {};
    for (const input of tr.querySelectorAll('input')) c[input.dataset.key] = input.value;
    return c;
  }
  function editLoadCases(select) {
    const body = $('loadCasesTable').tBodies[0];
    body.replaceChildren();
    caseRow(body, {
      name: state.loadCases.firstName, P: $('txtP').value, M: $('txtM').value, H: $('txtFh').value,
    }, true);
    for (const c of state.loadCases.more) caseRow(body, c, false);
    caseRow(body, { name: '', P: '', M: '', H: '' }, false);
    $('eitherDirection').checked = state.loadCases.eitherDirection;
    $('loadCasesBox').showModal();
    if (typeof select === 'number' && select < body.rows.length) {
      const input = body.rows[select].querySelector('input[data-key=P]');
      input.focus();
      input.select();
    }
  }
  function loadCasesOk() {
    const rows = Array.from($('loadCasesTable').tBodies[0].rows);
    const first = rowCase(rows[0]);
    const more = rows.slice(1).map(rowCase)
      .filter((c) => c.name.trim() || c.P.trim() || c.M.trim() || c.H.trim());
    $('txtP').value = first.P;
    $('txtM').value = first.M;
    $('txtFh').value = first.H;
    state.loadCases = { firstName: first.name, more, eitherDirection: $('eitherDirection').checked };
    $('loadCasesBox').close();
    updateTitle();
  }

  // ---- start --------------------------------------------------------------------

  // The separator the browser's language writes decimals with.
  function languageSeparator() {
    const text = (1.5).toLocaleString(navigator.languages && navigator.languages.length ? navigator.languages : undefined);
    return text.indexOf(',') >= 0 ? ',' : '.';
  }

  function wire() {
    $('cmdNew').addEventListener('click', newDesign);
    $('cmdOpen').addEventListener('click', () => {
      if (confirmDiscard()) $('openFile').click();
    });
    $('openFile').addEventListener('change', (e) => {
      const file = e.target.files[0];
      e.target.value = '';
      if (file) openFile(file);
    });
    $('cmdSave').addEventListener('click', save);
    $('cmdDesignData').addEventListener('click', editDesignData);
    $('designDataOk').addEventListener('click', designDataOk);
    $('designDataDefaults').addEventListener('click', designDataDefaults);
    $('cmdTitleBlock').addEventListener('click', editTitleBlock);
    $('titleBlockOk').addEventListener('click', titleBlockOk);
    $('cmdLoadCases').addEventListener('click', () => editLoadCases());
    $('loadCasesOk').addEventListener('click', loadCasesOk);
    $('cmdRun').addEventListener('click', () => run());
    $('form').addEventListener('keydown', (e) => {
      if (e.key === 'Enter') run();
    });
    $('messageBox').addEventListener('close', messageClosed);
    $('cmdReportHtml').addEventListener('click', () =>
      download(baseName() + '-report.html', 'text/html', state.last.reportHtml));
    $('cmdDiagramSvg').addEventListener('click', () =>
      download(baseName() + '-diagram.svg', 'image/svg+xml', state.last.diagramSvg));
    $('cmdDrawingFile').addEventListener('click', () =>
      download(T.drawingFileName, 'text/plain', state.last.drawingFile));
    $('cmdPrint').addEventListener('click', () => $('report').contentWindow.print());
    $('cmdCopy').addEventListener('click', () => {
      navigator.clipboard.writeText(state.last.resultsText).then(
        () => { $('status').textContent = 'The inputs and results are on the clipboard.'; },
        (error) => showMessages(['The results could not be copied: ' + error]));
    });
    $('separator').addEventListener('change', (e) => setSeparator(e.target.value));
    // A design file dropped on the page opens as Open… would open it.
    document.addEventListener('dragover', (e) => e.preventDefault());
    document.addEventListener('drop', (e) => {
      e.preventDefault();
      const file = e.dataTransfer.files[0];
      if (file && confirmDiscard()) openFile(file);
    });
    window.addEventListener('beforeunload', (e) => {
      if (state.savedBytes !== null && designBytes() !== state.savedBytes) e.preventDefault();
    });
  }

  const started = performance.now();
  KorvenModule().then((m) => {
    module = m;
    T = tables();
    buildForm();
    wire();
    state.sep = languageSeparator();
    $('separator').value = state.sep;
    newDesign();
    $('status').textContent = 'KORVEN ' + T.version + ': ready in ' +
      Math.round(performance.now() - started) + ' ms.';
    // For the tests and for a user's script: the same calls the page makes.
    window.korven = {
      ready: true, tables: T, run: (r) => runDesign(r), runPage: run, setSeparator,
      openBytes: (bytes) => openDesign(bytes, state.sep), save: () => saveDesign(request()),
    };
    document.documentElement.dataset.ready = 'true';
  }, (error) => {
    $('status').textContent = 'The calculation could not be loaded: ' + error;
  });
}());
