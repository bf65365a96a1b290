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
  const soilDrawing = (request) => call('korven_soil_svg', ['string'], [JSON.stringify(request)]);
  const readLateral = (request) => call('korven_lateral', ['string'], [JSON.stringify(request)]);
  const isNumber = (text, sep) =>
    call('korven_is_number', ['string', 'number'], [text, sep.charCodeAt(0)]).number;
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

  // The one rule for what counts as blank, the program's: nothing, or only
  // spaces, tabs, carriage returns and line feeds.
  const BLANK_ENDS = /^[ \t\r\n]+|[ \t\r\n]+$/g;
  const trimBlank = (text) => text.replace(BLANK_ENDS, '');
  const isBlank = (text) => trimBlank(text) === '';
  const state = {
    sep: '.',
    titleBlock: {},
    loadCases: { firstName: '', more: [], eitherDirection: false },
    fileName: '',       // of the design file opened or saved last
    savedBytes: null,   // what that file held: the design is changed when it differs
    last: null,         // the answer of the last completed run
    lastRequest: '',    // what that run was asked, as JSON: its results are current while it is unchanged
    shownCurrent: false, // whether the panels, the downloads and the lines show state.last as current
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
    // The place in the window's grid; a narrow screen puts the fields in
    // one column instead (page.css).
    const gridRow = String(row.row - firstRow + 1);
    label.style.setProperty('--grid-row', gridRow);
    label.style.setProperty('--grid-column', String(2 * row.column - 1));
    input.style.setProperty('--grid-row', gridRow);
    input.style.setProperty('--grid-column', String(2 * row.column));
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
      input.addEventListener('input', changed);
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

  // The read-only Nsh and Np show, after a run in a soil profile, the
  // profile's own blow counts; the design data's texts stay the fields'
  // texts, kept aside while another is shown.
  const datumText = (input) => (input.dataset.datum !== undefined ? input.dataset.datum : input.value);
  function setFieldText(input, text) {
    delete input.dataset.datum;
    input.classList.remove('derived');
    input.value = text;
  }
  function showDerived(derived) {
    for (const [field, text] of Object.entries(derived || {})) {
      const input = $(field);
      const datum = datumText(input);
      if (text === datum) {
        setFieldText(input, datum);
      } else {
        input.dataset.datum = datum;
        input.classList.add('derived');
        input.value = text;
      }
    }
  }
  function fieldTexts() {
    const texts = {};
    for (const row of T.inputs) texts[row.field] = datumText($(row.field));
    return texts;
  }
  function setFieldTexts(texts) {
    for (const row of T.inputs) {
      if (typeof texts[row.field] === 'string') setFieldText($(row.field), texts[row.field]);
    }
  }
  function clearResults() {
    for (const row of T.results) $(row.field).value = '';
    for (const input of document.querySelectorAll('#inputs input.derived')) setFieldText(input, datumText(input));
    $('messageArea').replaceChildren();
    $('messageArea').hidden = true;
  }
  const resultsShown = () => T.results.some((row) => $(row.field).value !== '');

  function request(extra) {
    return Object.assign({
      sep: state.sep,
      texts: fieldTexts(),
      loadCases: state.loadCases,
      soil: soilTexts(),
      lateral: lateralTexts(),
      titleBlock: state.titleBlock,
    }, extra);
  }

  // ---- messages, one at a time, as the window's boxes ---------------------

  // A box that opens while a key is held (the Enter that ran the design)
  // must not take that key's press or release as its own: a box answers only
  // keys pressed down while it is open.
  function guardKeys(dialog) {
    let down = new Set();
    const block = (e) => {
      e.preventDefault();
      e.stopPropagation();
    };
    dialog.addEventListener('keydown', (e) => {
      if (!e.repeat) down.add(e.key);
      else if (!down.has(e.key)) block(e);
    }, true);
    dialog.addEventListener('keypress', (e) => {
      if (!down.has(e.key)) block(e);
    }, true);
    dialog.addEventListener('keyup', (e) => {
      if (!down.has(e.key)) block(e);
      down.delete(e.key);
    }, true);
    return () => { down = new Set(); };
  }
  const keyGuards = new Map();
  function openModal(dialog) {
    keyGuards.get(dialog.id)();
    dialog.showModal();
  }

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
    openModal($('messageBox'));
    $('messageOk').focus();
  }
  // A run's warnings and notices: in the list under the results, which needs
  // no click and stays beside the results it qualifies, or, by the setting,
  // in boxes one after another.
  const MESSAGE_BOXES_KEY = 'korven.messageBoxes';
  function messagesInBoxes() {
    return $('messageBoxes').checked;
  }
  function rememberMessageBoxes() {
    try {
      window.localStorage.setItem(MESSAGE_BOXES_KEY, messagesInBoxes() ? 'yes' : 'no');
    } catch (e) {
      // A browser that keeps nothing for the page: the setting lasts while it is open.
    }
  }
  function recalledMessageBoxes() {
    try {
      return window.localStorage.getItem(MESSAGE_BOXES_KEY) === 'yes';
    } catch (e) {
      return false;
    }
  }
  function showRunMessages(texts, quiet) {
    const area = $('messageArea');
    area.replaceChildren();
    if (messagesInBoxes()) {
      area.hidden = true;
      if (!quiet) showMessages(texts);
      return;
    }
    for (const text of texts) {
      const p = document.createElement('p');
      p.className = 'message';
      p.textContent = text;
      area.append(p);
    }
    area.hidden = texts.length === 0;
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
    const asked = JSON.stringify(request());
    const answer = runDesign(request({
      report: true, dateTime: timeText(), openReport: 'below',
    }));
    if (!answer.completed) {
      // What the fields still show is not the answer to these inputs.
      state.last = null;
      if (quiet) clearResults();
      updateCurrency();
      if (quiet) return answer;
      // The fields keep what they showed; the message is closed, then the
      // cursor goes to what it is about.
      // A setting of the lateral analysis the run refused.
      const setting = answer.errorSetting
        ? T.lateralFields.find((f) => f.name === answer.errorSetting) : null;
      showMessages([answer.errorText], () => {
        if (answer.errorCase > 0) {
          editLoadCases(answer.errorCase);
        } else if (setting) {
          const field = $(lateralId(setting));
          field.focus();
          if (field.select) field.select();
        } else if (answer.errorColumn) {
          focusSoilCell(answer.errorLayer, answer.errorColumn);
        } else if (answer.errorField) {
          const field = $(answer.errorField);
          field.focus();
          field.select();
        }
      });
      return answer;
    }
    for (const [field, text] of Object.entries(answer.display)) $(field).value = text;
    showDerived(answer.derived);
    state.last = answer;
    state.lastRequest = asked;
    state.shownCurrent = false;
    updateCurrency();
    showRunMessages(answer.messages, quiet);
    return answer;
  }

  // The results are current while the inputs, the design data, the load
  // cases, the title block and the separator are what the last completed
  // run was given. Otherwise the twelve results, the lines and the messages
  // under them are marked out of date, and the panels, the downloads, Print
  // and Copy are withdrawn until the next run.
  function updateCurrency() {
    const current = state.last !== null && JSON.stringify(request()) === state.lastRequest;
    if (current !== state.shownCurrent) {
      state.shownCurrent = current;
      showResultsPanels(current ? state.last : null);
    }
    const stale = !current && resultsShown();
    $('results').classList.toggle('stale', stale);
    $('inputs').classList.toggle('stale', stale);
    $('staleNote').hidden = !stale;
  }
  // Any change of what a run is given.
  function changed() {
    updateCurrency();
    updateTitle();
    drawSoil();
  }

  // A drawing of the module's: parsed as SVG, not as HTML, and put in as a
  // node.
  function putSvg(container, text) {
    const svg = new DOMParser().parseFromString(text, 'image/svg+xml');
    container.replaceChildren(document.importNode(svg.documentElement, true));
  }

  // The pile along its length: its line and its three plots, where the
  // run analysed it; a plot the run has none of (no load steps) is left
  // out.
  function showPile(pile) {
    $('pilePanel').hidden = !pile;
    $('pileSummary').textContent = pile ? pile.summary : '';
    const plots = [['pileProfiles', 'profilesSvg'], ['pileLoadDeflection', 'loadDeflectionSvg'],
      ['pilePyCurves', 'pyCurvesSvg']];
    for (const [id, key] of plots) {
      const figure = $(id);
      figure.hidden = !pile || !pile[key];
      if (figure.hidden) figure.replaceChildren();
      else putSvg(figure, pile[key]);
    }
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
    for (const id of ['designPanel', 'soilResultPanel', 'diagramPanel', 'reportPanel']) $(id).hidden = !answer;
    showPile(answer && answer.pile);
    if (!answer) {
      $('report').srcdoc = '';
      $('diagram').replaceChildren();
      $('soilResult').replaceChildren();
      return;
    }
    $('bars').textContent = 'Bars suggested: ' + answer.bars;
    const body = $('codeChecks').tBodies[0];
    body.replaceChildren();
    for (const c of answer.codeChecks) {
      const tr = body.insertRow();
      // The remark says what the numbers need said beside them: which of
      // the two strut resistances governs, the tolerance of a utilisation.
      const values = c.remark ? c.values + '; ' + c.remark : c.values;
      for (const text of [c.what, c.clause, values]) tr.insertCell().textContent = text;
      const verdict = tr.insertCell();
      verdict.textContent = c.status;
      verdict.className = c.status;
    }
    putSvg($('diagram'), answer.diagramSvg);
    putSvg($('soilResult'), answer.soilSvg);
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
    const mark = trimBlank(state.titleBlock.pileMark || '');
    const name = mark || state.fileName.replace(/\.korven$/i, '') || 'korven';
    return name.replace(/[^\w.\- ]+/g, '_');
  }

  // ---- the clipboard ------------------------------------------------------------

  // The clipboard's own interface is offered only to a secure page (https,
  // or the computer's own address); a page served over plain http from
  // another computer copies through a selected text instead, and where the
  // browser refuses that too, shows the text selected for the user to copy.
  function copyText(text) {
    const copied = () => { $('status').textContent = 'The inputs and results are on the clipboard.'; };
    if (navigator.clipboard && window.isSecureContext) {
      navigator.clipboard.writeText(text).then(copied, () => {
        if (copyBySelection(text)) copied();
        else showCopyBox(text);
      });
      return;
    }
    if (copyBySelection(text)) copied();
    else showCopyBox(text);
  }
  function copyBySelection(text) {
    const area = document.createElement('textarea');
    area.value = text;
    area.readOnly = true;
    area.setAttribute('aria-hidden', 'true');
    area.style.position = 'fixed';
    area.style.top = '0';
    area.style.left = '-10000px';
    const focused = document.activeElement;
    document.body.append(area);
    area.select();
    let ok = false;
    try {
      ok = document.execCommand('copy');
    } catch (e) {
      ok = false;
    }
    area.remove();
    if (focused && focused.focus) focused.focus();
    return ok;
  }
  function showCopyBox(text) {
    const box = $('copyBox');
    $('copyText').value = text;
    openModal(box);
    $('copyText').focus();
    $('copyText').select();
    $('status').textContent = 'The browser did not let the page copy: the text is shown selected, to be copied with Ctrl+C.';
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
    setSoil(shown.soil);
    setLateral(shown.lateral);
    clearResults();
    state.last = null;
    updateCurrency();
    drawSoil();
  }
  function confirmDiscard() {
    if (state.savedBytes === null || designBytes() === state.savedBytes) return true;
    return window.confirm('The design has changes that are not saved. Discard them?');
  }

  function newDesign() {
    if (!confirmDiscard()) return;
    const texts = {};
    for (const row of T.inputs) texts[row.field] = row.kind === 'designData' ? defaultText(row, state.sep) : '';
    applyDesign({
      texts, titleBlock: {}, loadCases: { firstName: '', more: [], eitherDirection: false },
      soil: { layers: [], waterTable: '' }, lateral: {},
    });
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
    // Results already out of date are not written again with the new separator.
    if (!hadResults) clearResults();
    const shown = openDesign(new TextEncoder().encode(saved.bytes), sep);
    if (shown.ok) {
      setFieldTexts(shown.texts);
      state.loadCases = shown.loadCases;
      setSoil(shown.soil);
      setLateral(shown.lateral);
    }
    state.sep = sep;
    $('separator').value = sep;
    showLateralRanges();
    checkLateral();
    if (wasSaved) state.savedBytes = designBytes();
    if (hadResults) run({ quiet: true });
    changed();
  }

  // ---- design data ----------------------------------------------------------

  function editDesignData() {
    const body = $('designDataTable').tBodies[0];
    body.replaceChildren();
    for (const row of designData()) {
      const tr = body.insertRow();
      const input = textInput('edt' + row.field.slice(3), datumText($(row.field)), row.toolTip);
      tr.insertCell().append(labelNode(row, input.id));
      tr.insertCell().append(input);
      const range = tr.insertCell();
      range.className = 'range';
      range.textContent = state.sep === ',' ? row.rangeComma : row.rangePoint;
      if (row.rangeNote) range.title = row.rangeNote;
      tr.insertCell().textContent = row.description;
    }
    openModal($('designDataBox'));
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
    for (const [field, text] of read) setFieldText($(field), text);
    $('designDataBox').close();
    changed();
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
    openModal($('titleBlockBox'));
  }
  function titleBlockOk() {
    const block = {};
    for (const f of T.titleBlock) block[f.name] = $('tb' + f.name).value;
    state.titleBlock = block;
    $('titleBlockBox').close();
    changed();
  }

  // ---- table-valued inputs ---------------------------------------------------

  // A table-valued input's editor, built from the program's description
  // of its columns (korven_tables): one row of text inputs a row, keyed by
  // the columns' names, with a Remove button but on a fixed row; the last
  // row is always empty, for a new one.
  const emptyRow = (columns) => Object.fromEntries(columns.map((column) => [column.name, '']));
  // The header of a table's editor from its columns: each label, with the
  // column's meaning as its tip; a last, empty header over the buttons.
  function tableHeader(table, columns) {
    const tr = table.tHead.rows[0];
    tr.replaceChildren();
    for (const column of columns) {
      const th = document.createElement('th');
      th.textContent = column.label;
      th.title = column.description;
      tr.append(th);
    }
    tr.append(document.createElement('th'));
  }
  // The list of a column's choices, made once, for its cells to offer.
  function choiceList(column) {
    const id = 'choices-' + column.name;
    if (!$(id)) {
      const list = document.createElement('datalist');
      list.id = id;
      for (const choice of column.choices) {
        const option = document.createElement('option');
        option.value = choice;
        list.append(option);
      }
      document.body.append(list);
    }
    return id;
  }
  // `placeholder`: shown in the text cells of a fixed row, or null for a
  // row that may be removed.
  function tableRow(body, columns, c, placeholder) {
    const fixed = placeholder !== null;
    const tr = body.insertRow();
    columns.forEach((column, index) => {
      const key = column.name;
      const input = textInput('', c[key]);
      input.dataset.key = key;
      const named = column.kind === 'text';
      input.setAttribute('aria-label', named ? column.label : key);
      if (named) {
        input.className = 'name';
        if (fixed) input.placeholder = placeholder;
      }
      // A column of names to choose from offers them as it is typed in.
      if (column.choices) input.setAttribute('list', choiceList(column));
      input.addEventListener('input', () => {
        const rows = body.rows;
        if (tr === rows[rows.length - 1] && !fixed) tableRow(body, columns, emptyRow(columns), null);
      });
      input.addEventListener('paste', (e) => {
        const text = e.clipboardData ? e.clipboardData.getData('text/plain') : '';
        // One value goes into the cell as typed; lines or tabs spread.
        if (!/[\t\n]/.test(text.replace(/[\r\n]+$/, ''))) return;
        e.preventDefault();
        pasteRows(body, columns, text, tr.sectionRowIndex, index);
      });
      tr.insertCell().append(input);
    });
    const cell = tr.insertCell();
    if (!fixed) {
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
  // Lines of tab-separated cells, as a spreadsheet copies them, spread over
  // the table from the cell pasted into: all the columns, or those after a
  // first text column (a case's name) when pasted into it with one cell
  // fewer. A first line none of whose number cells is a number is a header
  // and is left out. Rows are added as needed; the last row stays empty for
  // a new one.
  function pasteRows(body, columns, text, top, left) {
    const lines = text.split('\n').map((line) => line.replace(/\r$/, ''));
    while (lines.length > 0 && isBlank(lines[lines.length - 1])) lines.pop();
    if (lines.length === 0) return;
    const rows = lines.map((line) => line.split('\t').map(trimBlank));
    const width = Math.max(...rows.map((cells) => cells.length));
    if (left === 0 && columns[0].kind === 'text' && width === columns.length - 1) left = 1;
    const numberCells = rows[0].filter((cell, j) =>
      left + j < columns.length && columns[left + j].kind !== 'text');
    if (numberCells.length > 0 && !numberCells.some((cell) => isNumber(cell, state.sep))) rows.shift();
    if (rows.length === 0) return;
    while (body.rows.length < top + rows.length + 1) tableRow(body, columns, emptyRow(columns), null);
    rows.forEach((cells, i) => {
      const inputs = body.rows[top + i].querySelectorAll('input');
      cells.forEach((cell, j) => {
        if (left + j < columns.length) inputs[left + j].value = cell;
      });
    });
    const last = body.rows[body.rows.length - 1];
    if (Array.from(last.querySelectorAll('input')).some((input) => input.value !== '')) {
      tableRow(body, columns, emptyRow(columns), null);
    }
    const landed = body.rows[top].querySelectorAll('input')[left];
    landed.focus();
    landed.select();
  }

  // ---- load cases -------------------------------------------------------------

  // One row a case: the first is the P, M and H fields, named "1" where it
  // has no name of its own; the last is always empty, for a new case.
  let CASE_COLUMNS = [];
  const caseRow = (body, c, first) => tableRow(body, CASE_COLUMNS, c, first ? '1' : null);
  const emptyCase = () => emptyRow(CASE_COLUMNS);
  // A row of a table's editor: its cells' texts by their columns' names.
  function rowTexts(tr) {
    const c = {};
    for (const input of tr.querySelectorAll('input')) c[input.dataset.key] = input.value;
    return c;
  }
  const blankRow = (columns, c) => columns.every((column) => isBlank(c[column.name] || ''));
  function editLoadCases(select) {
    const body = $('loadCasesTable').tBodies[0];
    body.replaceChildren();
    caseRow(body, {
      name: state.loadCases.firstName, P: $('txtP').value, M: $('txtM').value, H: $('txtFh').value,
    }, true);
    for (const c of state.loadCases.more) caseRow(body, c, false);
    caseRow(body, emptyCase(), false);
    $('eitherDirection').checked = state.loadCases.eitherDirection;
    openModal($('loadCasesBox'));
    if (typeof select === 'number' && select < body.rows.length) {
      const input = body.rows[select].querySelector('input[data-key=P]');
      input.focus();
      input.select();
    }
  }
  function loadCasesOk() {
    const rows = Array.from($('loadCasesTable').tBodies[0].rows);
    const first = rowTexts(rows[0]);
    const more = rows.slice(1).map(rowTexts).filter((c) => !blankRow(CASE_COLUMNS, c));
    $('txtP').value = first.P;
    $('txtM').value = first.M;
    $('txtFh').value = first.H;
    state.loadCases = { firstName: first.name, more, eitherDirection: $('eitherDirection').checked };
    $('loadCasesBox').close();
    changed();
  }

  // ---- the soil profile ----------------------------------------------------------

  // The layers from the ground surface down, one row a layer, on the table
  // editor of the program's soil columns; the rows left blank are no
  // layers. No layers: the program's profile, of the design data Nsh and
  // Np. Drawn beside the pile as it is typed.
  let SOIL_COLUMNS = [];
  const soilBody = () => $('soilTable').tBodies[0];
  const soilRows = () => Array.from(soilBody().rows).filter((tr) => !blankRow(SOIL_COLUMNS, rowTexts(tr)));
  function soilTexts() {
    return { layers: soilRows().map(rowTexts), waterTable: $('soilWater').value };
  }
  function setSoil(soil) {
    const body = soilBody();
    body.replaceChildren();
    for (const layer of (soil && soil.layers) || []) tableRow(body, SOIL_COLUMNS, layer, null);
    tableRow(body, SOIL_COLUMNS, emptyRow(SOIL_COLUMNS), null);
    $('soilWater').value = (soil && soil.waterTable) || '';
  }
  function programsProfile() {
    setSoil(null);
    changed();
  }
  // The drawing of the profile as typed; while it cannot be read, the last
  // one, faded, under the reason.
  function drawSoil() {
    const answer = soilDrawing(request());
    const note = $('soilNote');
    note.hidden = !answer.refusal;
    note.textContent = answer.refusal ? 'Not drawn: ' + answer.refusal : '';
    $('soilDrawing').classList.toggle('faded', !answer.svg);
    if (answer.svg) putSvg($('soilDrawing'), answer.svg);
  }
  // The cursor in a refused layer's cell (`layer` counts the layers given,
  // 0 the first), or in the water table's field.
  function focusSoilCell(layer, column) {
    let input = $('soilWater');
    if (column !== 'waterTable') {
      const tr = soilRows()[layer];
      if (!tr) return;
      input = tr.querySelector(`input[data-key="${CSS.escape(column)}"]`);
    }
    input.scrollIntoView({ block: 'nearest' });
    input.focus();
    input.select();
  }

  // ---- the lateral analysis --------------------------------------------------------

  // A row a setting, built from the program's description of them
  // (korven_tables): a list of its choices for a setting of choices, a
  // field offering its choices for one that also takes a number, a field
  // for a number; blank is the program's choice, named in grey. A setting
  // the run would refuse is said under them.
  const lateralId = (f) => 'lat' + f.name;
  function buildLateral() {
    const body = $('lateralTable').tBodies[0];
    body.replaceChildren();
    for (const f of T.lateralFields) {
      const tr = body.insertRow();
      let input;
      if (f.kind === 'choice') {
        input = document.createElement('select');
        input.id = lateralId(f);
        const blank = document.createElement('option');
        blank.value = '';
        blank.textContent = '(' + f.defaultText + ')';
        input.append(blank);
        for (const choice of f.choices) {
          const option = document.createElement('option');
          option.value = choice;
          option.textContent = choice;
          input.append(option);
        }
        input.addEventListener('change', lateralChanged);
      } else {
        input = textInput(lateralId(f), '');
        input.placeholder = f.defaultText;
        if (f.kind === 'choiceOrNumber') {
          const list = document.createElement('datalist');
          list.id = lateralId(f) + 'Choices';
          for (const choice of f.choices) {
            const option = document.createElement('option');
            option.value = choice;
            list.append(option);
          }
          tr.append(list);
          input.setAttribute('list', list.id);
        }
        input.addEventListener('input', lateralChanged);
      }
      input.title = f.description;
      input.dataset.key = f.name;
      const label = document.createElement('label');
      label.htmlFor = input.id;
      label.textContent = f.label;
      label.title = f.description;
      tr.insertCell().append(label);
      tr.insertCell().append(input);
      const takes = tr.insertCell();
      takes.className = 'range';
      takes.dataset.key = f.name;
    }
    showLateralRanges();
  }
  // What each setting takes, with the separator in force.
  function showLateralRanges() {
    for (const f of T.lateralFields) {
      const parts = [];
      if (f.kind !== 'number') parts.push(f.choices.join(', '));
      if (f.kind !== 'choice') parts.push(state.sep === ',' ? f.rangeComma : f.rangePoint);
      const cell = $('lateralTable').querySelector(`td.range[data-key="${CSS.escape(f.name)}"]`);
      cell.textContent = parts.join('; or ');
      cell.title = f.rangeNote;
    }
  }
  function lateralTexts() {
    const texts = {};
    for (const f of T.lateralFields) texts[f.name] = trimBlank($(lateralId(f)).value);
    return texts;
  }
  // A text of a file that is none of a list's choices is kept, to be refused.
  function setLateral(lateral) {
    for (const f of T.lateralFields) {
      const input = $(lateralId(f));
      const text = (lateral && typeof lateral[f.name] === 'string') ? lateral[f.name] : '';
      if (input.localName === 'select' && text !== '' && !f.choices.includes(text) &&
          !Array.from(input.options).some((o) => o.value === text)) {
        const option = document.createElement('option');
        option.value = text;
        option.textContent = text;
        input.append(option);
      }
      input.value = text;
    }
    checkLateral();
  }
  function checkLateral() {
    const answer = readLateral({ sep: state.sep, lateral: lateralTexts() });
    const note = $('lateralNote');
    note.hidden = !answer.refusal;
    note.textContent = answer.refusal || '';
    for (const f of T.lateralFields) {
      $(lateralId(f)).classList.toggle('refused', answer.field === f.name);
    }
  }
  function lateralChanged() {
    checkLateral();
    changed();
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
    $('designDataDefaults').addEventListener('click', designDataDefaults);
    $('cmdTitleBlock').addEventListener('click', editTitleBlock);
    $('cmdLoadCases').addEventListener('click', () => editLoadCases());
    // OK is each dialog's default button: Enter in a field accepts what was
    // typed, as OK does; Escape and Cancel leave everything as it was.
    for (const [box, ok] of [['designDataBox', designDataOk], ['titleBlockBox', titleBlockOk],
      ['loadCasesBox', loadCasesOk]]) {
      const dialog = $(box);
      dialog.querySelector('form').addEventListener('submit', (e) => {
        e.preventDefault();
        ok();
      });
      dialog.querySelector('button.cancel').addEventListener('click', () => dialog.close());
    }
    for (const id of ['messageBox', 'designDataBox', 'titleBlockBox', 'loadCasesBox', 'copyBox']) {
      keyGuards.set(id, guardKeys($(id)));
    }
    $('cmdRun').addEventListener('click', () => run());
    // Enter runs on its key going down, once however long it is held; the
    // key's press that follows is the run's, not the message box's.
    const enterRuns = (e) => {
      if (e.key !== 'Enter' || e.isComposing) return;
      e.preventDefault();
      if (!e.repeat) run();
    };
    $('form').addEventListener('keydown', enterRuns);
    // In the soil profile's cells too; Enter on its buttons presses them.
    $('soilPanel').addEventListener('keydown', (e) => {
      if (e.target.localName === 'input') enterRuns(e);
    });
    // Every edit of the profile: typed, pasted, a row removed.
    for (const type of ['input', 'paste', 'click']) {
      $('soilTable').addEventListener(type, (e) => {
        if (type !== 'click' || e.target.localName === 'button') changed();
      });
    }
    $('soilWater').addEventListener('input', changed);
    $('soilPrograms').addEventListener('click', programsProfile);
    $('messageBox').addEventListener('close', messageClosed);
    $('messageBoxes').checked = recalledMessageBoxes();
    $('messageBoxes').addEventListener('change', rememberMessageBoxes);
    $('cmdReportHtml').addEventListener('click', () =>
      download(baseName() + '-report.html', 'text/html', state.last.reportHtml));
    $('cmdDiagramSvg').addEventListener('click', () =>
      download(baseName() + '-diagram.svg', 'image/svg+xml', state.last.diagramSvg));
    $('cmdDrawingFile').addEventListener('click', () =>
      download(T.drawingFileName, 'text/plain', state.last.drawingFile));
    $('cmdPrint').addEventListener('click', () => $('report').contentWindow.print());
    $('cmdCopy').addEventListener('click', () => copyText(state.last.resultsText));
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
    CASE_COLUMNS = T.inputTables.loadCases.columns;
    tableHeader($('loadCasesTable'), CASE_COLUMNS);
    SOIL_COLUMNS = T.inputTables.soil.columns;
    tableHeader($('soilTable'), SOIL_COLUMNS);
    buildForm();
    buildLateral();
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
      lastResultsText: () => (state.last ? state.last.resultsText : null),
    };
    document.documentElement.dataset.ready = 'true';
  }, (error) => {
    $('status').textContent = 'The calculation could not be loaded: ' + error;
  });
}());
