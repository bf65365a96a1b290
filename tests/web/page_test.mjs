// The page as a user meets it, in Debian's chromium: fields typed, buttons
// clicked, messages read and closed, files saved, opened and downloaded.
// Its results are checked against the worked example and against the
// native korven-calc, which runs the same calculation.
//
//   node page_test.mjs build-web/web/korven.html build/calc/korven-calc
//
// The page is served from its own folder on the loopback address by a
// server this script starts, and opened once from disk as well.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

const [pagePath, calcPath] = process.argv.slice(2).map((p) => path.resolve(p));
if (!pagePath || !calcPath || !fs.existsSync(pagePath) || !fs.existsSync(calcPath)) {
  console.error('usage: node page_test.mjs KORVEN.HTML KORVEN-CALC (both must exist)');
  process.exit(2);
}
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const sourceDir = path.dirname(new URL(import.meta.url).pathname);
const repoDir = path.resolve(sourceDir, '..', '..');
const workDir = fs.mkdtempSync(path.join(os.tmpdir(), 'korven-web-'));
const downloadDir = path.join(workDir, 'downloads');
fs.mkdirSync(downloadDir);

// ---- the native calculation --------------------------------------------

function calc(args, input) {
  try {
    return execFileSync(calcPath, args, {
      input, encoding: 'utf8', maxBuffer: 64 << 20, stdio: ['pipe', 'pipe', 'pipe'],
    });
  } catch (e) {
    // A case that could not be computed exits 1 and still answers.
    if (e.status === 1 && e.stdout) return e.stdout;
    throw e;
  }
}
const calcJson = (args) => JSON.parse(calc([...args, '--json']));

// The worked example: the window's fields and korven-calc's options.
const EXAMPLE = {
  txtBc: '120', txtH: '60', txtDp: '1000', txtDc: '80', txtb: '10', txta: '20',
  txtP: '1000', txtM: '5000', txtFh: '50', txtSb: '8', txtEUD: '1', txtdl: '5',
};
const EXAMPLE_RESULTS = {
  txtAsh: '18.85', txtAp: '0.28', txtcsh: '150', txtcp: '225', txtPsh: '1274',
  txtPp: '459', txtPas: '866', txtMm: '9500', txtAs: '5.65', txtAsm: '5.65',
  txtDelta: '0.41', txtAswps: '0.1198',
};
const DELTA_WARNING = 'Verify the deflection Delta by another method (Beta*Dp > 2)';

// ---- a static server for the page's folder --------------------------------

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.svg': 'image/svg+xml', '.png': 'image/png',
  '.wasm': 'application/wasm', '.json': 'application/json',
};
function serve(root) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
      return;
    }
    res.writeHead(200, {
      'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-store',
    });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// ---- the browser -------------------------------------------------------------

const problems = [];  // console errors, page errors, unexpected dialogs, failed loads
let browserCount = 0;

async function launch(lang) {
  const profile = path.join(workDir, 'profile-' + ++browserCount);
  const args = [
    '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--user-data-dir=' + profile,
    // A name for the loopback address: a page served from it is served over
    // plain http from another host, as far as the browser knows.
    '--host-resolver-rules=MAP korven.test 127.0.0.1',
  ];
  // Headless chromium takes the page's languages from --accept-lang.
  if (lang) args.push('--lang=' + lang, '--accept-lang=' + lang);
  const browser = await puppeteer.launch({
    executablePath: chromium, headless: true, args, userDataDir: profile,
    defaultViewport: { width: 1280, height: 900 },
  });
  // Downloads go to a folder of ours, each file named by its download's id.
  const cdp = await browser.target().createCDPSession();
  const downloads = new Map();
  browser.downloadWaiters = [];
  cdp.on('Browser.downloadWillBegin', (e) => downloads.set(e.guid, e.suggestedFilename));
  cdp.on('Browser.downloadProgress', (e) => {
    if (e.state !== 'completed' && e.state !== 'canceled') return;
    const waiter = browser.downloadWaiters.shift();
    if (!waiter) return;
    if (e.state === 'canceled') {
      waiter.reject(new Error('download canceled: ' + downloads.get(e.guid)));
    } else {
      waiter.resolve({
        name: downloads.get(e.guid),
        bytes: fs.readFileSync(path.join(downloadDir, e.guid)),
      });
    }
  });
  await cdp.send('Browser.setDownloadBehavior', {
    behavior: 'allowAndName', downloadPath: downloadDir, eventsEnabled: true,
  });
  return browser;
}

async function openPage(browser, url, viewport) {
  const page = await browser.newPage();
  if (viewport) await page.setViewport(viewport);
  const where = () => (url.startsWith('file:') ? 'the page from disk' : 'the served page');
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push(`console error on ${where()}: ${m.text()}`);
  });
  page.on('pageerror', (e) => problems.push(`page error on ${where()}: ${e.message}`));
  page.on('requestfailed', (r) => {
    // A download's blob: request ends as aborted in the page: that is the
    // download taking over.
    if (!r.url().startsWith('blob:')) problems.push(`failed request ${r.url()}: ${r.failure()?.errorText}`);
  });
  page.on('dialog', async (d) => {
    problems.push(`unexpected ${d.type()} dialog: ${d.message()}`);
    await d.dismiss();
  });
  await page.goto(url);
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true', { timeout: 20000 });
  // Counts the message box's closings, so that a test knows when the page
  // has answered the OK (shown the next message or moved the cursor).
  await page.evaluate(() => {
    window.messagesClosed = 0;
    document.getElementById('messageBox').addEventListener('close', () => { window.messagesClosed += 1; });
  });
  return page;
}

// ---- what a user does --------------------------------------------------------

// Clicks into a field, selects what it holds and types over it.
async function typeInto(page, id, text) {
  await page.click('#' + id, { count: 3 });
  if (text === '') await page.keyboard.press('Backspace');
  else await page.keyboard.type(text);
}
async function typeFields(page, texts) {
  for (const [id, text] of Object.entries(texts)) await typeInto(page, id, text);
}
const values = (page, ids) =>
  page.evaluate((list) => Object.fromEntries(list.map((i) => [i, document.getElementById(i).value])), ids);
const resultIds = (tables) => tables.results.map((r) => r.field);
const isOpen = (page, id) => page.$eval('#' + id, (d) => d.open);

// Reads the message shown and clicks OK, as often as messages come: the
// texts in the order shown.
async function readMessages(page) {
  const texts = [];
  while (await isOpen(page, 'messageBox')) {
    texts.push(await page.$eval('#messageText', (e) => e.textContent));
    const closed = await page.evaluate(() => window.messagesClosed);
    await page.click('#messageOk');
    await page.waitForFunction((n) => window.messagesClosed > n, {}, closed);
    assert.ok(texts.length < 20, 'the messages do not end');
  }
  return texts;
}

// The warnings and notices listed under the results, while those results
// are current.
const areaMessages = (page) => page.evaluate(() =>
  (document.getElementById('results').classList.contains('stale') ? []
    : Array.from(document.querySelectorAll('#messageArea .message'), (p) => p.textContent)));

// What a run tells the user: its boxes, read and closed, then the messages
// under the results.
async function clickRun(page) {
  await page.click('#cmdRun');
  return [...await readMessages(page), ...await areaMessages(page)];
}

async function download(browser, page, selector) {
  const done = new Promise((resolve, reject) => browser.downloadWaiters.push({ resolve, reject }));
  await page.click(selector);
  return done;
}

// The twelve results korven-calc shows for the same texts, by field.
function calcDisplay(tables, answer) {
  return Object.fromEntries(tables.results.map((r) => [r.field, answer.display[r.name]]));
}
// korven-calc's options for texts given by field.
function calcArgs(tables, texts) {
  const args = [];
  for (const row of tables.inputs) {
    if (typeof texts[row.field] === 'string') args.push('--' + row.name + '=' + texts[row.field]);
  }
  return args;
}

// ---- the session ----------------------------------------------------------------

let server;
let browser;
let baseUrl;
let tables;

before(async () => {
  server = await serve(path.dirname(pagePath));
  baseUrl = `http://127.0.0.1:${server.address().port}/${path.basename(pagePath)}`;
  browser = await launch('en-US');
  const page = await openPage(browser, baseUrl);
  tables = await page.evaluate(() => window.korven.tables);
  await page.close();
});

after(async () => {
  await browser?.close();
  server?.close();
  fs.rmSync(workDir, { recursive: true, force: true });
});

test('the worked example typed in and run shows the window\'s results, message and checks', async () => {
  const page = await openPage(browser, baseUrl);
  assert.equal(await page.$eval('#separator', (s) => s.value), '.');
  assert.equal(await page.$eval('#txtGamaf', (e) => e.value), '1.5');
  await typeFields(page, EXAMPLE);
  assert.deepEqual(await clickRun(page), [DELTA_WARNING]);
  assert.deepEqual(await values(page, resultIds(tables)), EXAMPLE_RESULTS);
  assert.equal(await page.$eval('#failingChecks', (e) => (e.hidden ? '(hidden)' : e.textContent)),
    '2 code checks fail: see the report (below)');
  assert.equal(await page.$eval('#governing', (e) => e.hidden), true, 'one case: no governing line');
  const checks = await page.$$eval('#codeChecks tbody tr',
    (rows) => rows.map((r) => [r.cells[0].textContent, r.cells[3].textContent]));
  // The table lists every check the line counts: the program's rules and
  // the code's, of which the axial capacity (866 kN < 1000 kN) and the
  // cover fail, and Broms' range is a note.
  assert.deepEqual(checks.filter(([, v]) => v === 'fail').map(([what]) => what),
    ['Axial capacity', 'Clear cover of the bars']);
  assert.equal(checks.filter(([, v]) => v === 'note').length, 1);
  // Of the two strut resistances, both rows say which governs.
  const struts = await page.$$eval('#codeChecks tbody tr',
    (rows) => rows.filter((r) => r.cells[0].textContent.startsWith('Shear: crushing'))
      .map((r) => r.cells[2].textContent));
  assert.equal(struts.length, 2);
  for (const s of struts) assert.match(s, /VRd,max of \(6\.9\), 634\.52 kN, governs/);
  assert.equal(await page.$eval('#designPanel', (e) => e.hidden), false);
  assert.match(await page.$eval('#bars', (e) => e.textContent), /^Bars suggested: 8 Ø/);
  // The drawing-file and the report downloads are offered now.
  assert.equal(await page.$eval('#cmdDrawingFile', (b) => b.disabled), false);

  // The form, the picture, the bars and the code checks, as a user sees
  // them after the run.
  const shot = path.join(path.dirname(pagePath), 'page.png');
  const bottom = await page.$eval('#designPanel', (e) => Math.ceil(e.getBoundingClientRect().bottom) + 8);
  await page.screenshot({ path: shot, clip: { x: 0, y: 0, width: 1280, height: bottom }, captureBeyondViewport: true });
  assert.ok(fs.statSync(shot).size > 10000);
  await page.close();
});

test('a refused field: one message, then the cursor in the field with its text selected', async () => {
  const page = await openPage(browser, baseUrl);
  await typeFields(page, EXAMPLE);
  await clickRun(page);
  const before = await values(page, resultIds(tables));
  await typeInto(page, 'txtP', 'abc');
  assert.deepEqual(await clickRun(page), ['P(kN): "abc" is not a number']);
  const focus = await page.evaluate(() => {
    const e = document.activeElement;
    return { id: e.id, from: e.selectionStart, to: e.selectionEnd };
  });
  assert.deepEqual(focus, { id: 'txtP', from: 0, to: 3 });
  assert.deepEqual(await values(page, resultIds(tables)), before, 'the results of the last run stay');
  assert.equal(await page.$eval('#failingChecks', (e) => e.hidden), true);

  // An empty field is named too; the cursor goes to it.
  await typeInto(page, 'txtP', '1000');
  await typeInto(page, 'txtDp', '');
  assert.deepEqual(await clickRun(page), ['Dp(cm): the field is empty; type a number']);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'txtDp');
  await page.close();
});

test('the comma as decimal separator: chosen on the page, the texts and results follow it', async () => {
  const page = await openPage(browser, baseUrl);
  await typeFields(page, EXAMPLE);
  await clickRun(page);
  await page.select('#separator', ',');
  // The run is done again, without its messages, and shown with commas.
  assert.equal(await isOpen(page, 'messageBox'), false);
  const shown = await values(page, resultIds(tables));
  const withComma = Object.fromEntries(Object.entries(EXAMPLE_RESULTS).map(([k, v]) => [k, v.replace('.', ',')]));
  assert.deepEqual(shown, withComma);
  assert.equal(await page.$eval('#txtGamas', (e) => e.value), '1,15');

  const typed = { txtP: '1000,5', txtFh: '50,5', txtdl: '5,5', txtEUD: '1,5' };
  await typeFields(page, typed);
  assert.deepEqual(await clickRun(page), [DELTA_WARNING]);
  const native = calcJson(['--decimal-separator', ',', ...calcArgs(tables, { ...EXAMPLE, ...typed })]);
  assert.equal(native.error, null);
  assert.deepEqual(await values(page, resultIds(tables)), calcDisplay(tables, native));
  assert.match(native.display.steelArea, /,/);
  // A point is not a decimal separator now.
  await typeInto(page, 'txtP', '1000.5');
  assert.deepEqual(await clickRun(page), ['P(kN): "1000.5" is not a number']);
  await page.close();
});

test('opened from disk in a German browser, the page writes and reads decimals with a comma', async () => {
  const german = await launch('de-DE');
  try {
    const page = await openPage(german, pathToFileURL(pagePath).href);
    assert.equal(await page.$eval('#separator', (s) => s.value), ',');
    assert.equal(await page.$eval('#txtGamaf', (e) => e.value), '1,5');
    const typed = { ...EXAMPLE, txtP: '1234,5', txtEUD: '0,75' };
    await typeFields(page, typed);
    assert.deepEqual(await clickRun(page), [DELTA_WARNING]);
    const native = calcJson(['--decimal-separator', ',', ...calcArgs(tables, typed)]);
    assert.deepEqual(await values(page, resultIds(tables)), calcDisplay(tables, native));
    assert.equal(await page.$eval('#txtAsh', (e) => e.value), '18,85');
  } finally {
    await german.close();
  }
});

test('design data changed in their dialog change the run as korven-calc\'s options do', async () => {
  const page = await openPage(browser, baseUrl);
  // A moment large enough for the concrete's strength to matter.
  const typed = { ...EXAMPLE, txtM: '20000' };
  await typeFields(page, typed);
  await clickRun(page);
  const weak = await values(page, resultIds(tables));

  await page.click('#cmdDesignData');
  assert.equal(await isOpen(page, 'designDataBox'), true);
  assert.equal(await page.$eval('#edtfck', (e) => e.value), '12');
  await typeInto(page, 'edtfck', '30');
  await page.click('#designDataOk');
  assert.equal(await isOpen(page, 'designDataBox'), false);
  assert.equal(await page.$eval('#txtfck', (e) => e.value), '30');
  assert.deepEqual(await clickRun(page), [DELTA_WARNING]);
  const strong = await values(page, resultIds(tables));
  const native = calcJson([...calcArgs(tables, typed), '--fck=30']);
  assert.deepEqual(strong, calcDisplay(tables, native));
  assert.ok(Number(strong.txtAs) < Number(weak.txtAs), `As ${strong.txtAs} with fck 30, ${weak.txtAs} with 12`);

  // A datum out of its range: its message, then the cursor in its edit,
  // the dialog still open and the field as it was.
  await page.click('#cmdDesignData');
  await typeInto(page, 'edtfck', '70');
  await page.click('#designDataOk');
  const [message, ...more] = await readMessages(page);
  assert.deepEqual(more, []);
  assert.match(message, /^fck\(MPa\): "70" is outside the allowed range/);
  assert.match(message, /between 12 and 50 MPa/);
  const focus = await page.evaluate(() => {
    const e = document.activeElement;
    return { id: e.id, from: e.selectionStart, to: e.selectionEnd };
  });
  assert.deepEqual(focus, { id: 'edtfck', from: 0, to: 2 });
  assert.equal(await isOpen(page, 'designDataBox'), true);
  assert.equal(await page.$eval('#txtfck', (e) => e.value), '30');
  await page.close();
});

// Types cases into the load-case dialog's empty last row, one after another.
async function addLoadCases(page, cases) {
  await page.click('#cmdLoadCases');
  for (const c of cases) {
    const last = await page.$('#loadCasesTable tbody tr:last-child');
    for (const key of ['name', 'P', 'M', 'H']) {
      await (await last.$(`input[data-key="${key}"]`)).click();
      await page.keyboard.type(c[key]);
    }
  }
  await page.click('#loadCasesOk');
}
const LOAD_CASES = [
  { name: 'W2', P: '1500', M: '20000', H: '40' },
  { name: 'W3', P: '800', M: '-12000', H: '60' },
];

test('three load cases: the fields\' and two typed in the dialog; the governing one is named', async () => {
  const page = await openPage(browser, baseUrl);
  await typeFields(page, EXAMPLE);
  await addLoadCases(page, LOAD_CASES);
  assert.deepEqual(await clickRun(page), [DELTA_WARNING]);
  const native = calcJson([...calcArgs(tables, EXAMPLE), ...LOAD_CASES.map((c) => `--load=${c.name}:${c.P},${c.M},${c.H}`)]);
  assert.equal(native.governingCase, 'W2');
  assert.deepEqual(await values(page, resultIds(tables)), calcDisplay(tables, native));
  const governing = await page.$eval('#governing', (e) => (e.hidden ? '(hidden)' : e.textContent));
  // The window's line: the case with the most steel, what else it governs
  // and where another case gives the largest deflection.
  const { steel, stirrups, moment, deflection } = native.envelope;
  assert.deepEqual([steel, stirrups, moment, deflection], ['W2', 'W2', 'W2', 'W3']);
  assert.equal(governing, 'Governing case: W2 (largest As, Asw/s and |Mm|); largest δ: W3.');

  // The dialog shows the cases again: the fields' first, then the two,
  // then the empty row for a new one.
  await page.click('#cmdLoadCases');
  const rows = await page.$$eval('#loadCasesTable tbody tr', (trs) =>
    trs.map((tr) => Array.from(tr.querySelectorAll('input'), (i) => i.value)));
  assert.deepEqual(rows, [['', '1000', '5000', '50'], ...LOAD_CASES.map((c) => [c.name, c.P, c.M, c.H]), ['', '', '', '']]);

  // A case the run refuses: its message, then the dialog again with the
  // cursor on that case's P, its text selected.
  await page.click('#loadCasesTable tbody tr:nth-child(3) input[data-key="P"]', { count: 3 });
  await page.keyboard.type('8OO');
  await page.click('#loadCasesOk');
  const [message, ...more] = await clickRun(page);
  assert.deepEqual(more, []);
  assert.match(message, /W3/);
  assert.match(message, /"8OO" is not a number/);
  assert.equal(await isOpen(page, 'loadCasesBox'), true);
  const focus = await page.evaluate(() => {
    const e = document.activeElement;
    return { key: e.dataset.key, row: e.closest('tr').rowIndex, text: e.value, from: e.selectionStart, to: e.selectionEnd };
  });
  assert.deepEqual(focus, { key: 'P', row: 3, text: '8OO', from: 0, to: 3 });
  await page.close();
});

test('a design saved and opened again gives the same fields, load cases and results', async () => {
  const page = await openPage(browser, baseUrl);
  await typeFields(page, { ...EXAMPLE, txtM: '7000' });
  await page.click('#cmdDesignData');
  await typeInto(page, 'edtNsh', '25');
  await page.click('#designDataOk');
  await addLoadCases(page, LOAD_CASES.slice(0, 1));
  await clickRun(page);
  const ids = tables.inputs.map((r) => r.field);
  const fields = await values(page, ids);
  const results = await values(page, resultIds(tables));

  const saved = await download(browser, page, '#cmdSave');
  assert.equal(saved.name, 'korven.korven');
  assert.equal(await page.title(), 'korven.korven - KORVEN');
  const file = path.join(workDir, 'saved.korven');
  fs.writeFileSync(file, saved.bytes);
  // korven-calc reads the page's file as its own.
  const native = calcJson(['--input', file]);
  assert.equal(native.error, null);
  assert.deepEqual(results, calcDisplay(tables, native));

  await page.click('#cmdNew');
  assert.equal(await page.$eval('#txtH', (e) => e.value), '');
  assert.equal(await page.$eval('#txtNsh', (e) => e.value), '20');

  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#cmdOpen')]);
  await chooser.accept([file]);
  await page.waitForFunction(() => document.getElementById('txtH').value !== '');
  assert.deepEqual(await values(page, ids), fields);
  assert.equal(await page.title(), 'saved.korven - KORVEN');
  await clickRun(page);
  assert.deepEqual(await values(page, resultIds(tables)), results);
  await page.click('#cmdLoadCases');
  const rows = await page.$$eval('#loadCasesTable tbody tr', (trs) => trs.length);
  assert.equal(rows, 3, 'the fields\' case, W2 and the empty row');
  await page.click('#loadCasesOk');

  // A file that is not a design: one message naming it; the design stays.
  const bad = path.join(workDir, 'notes.korven');
  fs.writeFileSync(bad, 'these are notes, not a design\n');
  const [badChooser] = await Promise.all([page.waitForFileChooser(), page.click('#cmdOpen')]);
  await badChooser.accept([bad]);
  await page.waitForFunction(() => document.getElementById('messageBox').open);
  const messages = await readMessages(page);
  assert.equal(messages.length, 1, messages.join(' | '));
  assert.match(messages[0], /^The design could not be opened from notes\.korven: ./);
  assert.deepEqual(await values(page, ids), fields);
  await page.close();
});

test('the report, the diagram and the downloads', async () => {
  const page = await openPage(browser, baseUrl);
  await typeFields(page, EXAMPLE);
  await clickRun(page);
  assert.equal(await page.$eval('#diagramPanel', (e) => e.hidden), false);
  assert.equal(await page.$eval('#diagram', (d) => d.firstElementChild?.localName), 'svg');

  const frame = await (await page.$('#report')).contentFrame();
  await frame.waitForFunction(() => document.body && document.body.textContent.includes('18.85'));
  const report = await frame.evaluate(() => ({
    text: document.body.textContent,
    svgs: document.querySelectorAll('svg').length,
  }));
  assert.ok(report.svgs >= 1, 'the report holds the diagram');
  for (const text of Object.values(EXAMPLE_RESULTS)) assert.ok(report.text.includes(text), text);
  assert.ok(report.text.includes(DELTA_WARNING));

  const html = await download(browser, page, '#cmdReportHtml');
  assert.equal(html.name, 'korven-report.html');
  const htmlText = html.bytes.toString('utf8');
  assert.match(htmlText, /^<!DOCTYPE html>/i);
  assert.match(htmlText, /<svg[\s>]/);
  assert.ok(htmlText.includes('1274') && htmlText.includes('0.1198'));

  const svg = await download(browser, page, '#cmdDiagramSvg');
  assert.equal(svg.name, 'korven-diagram.svg');
  assert.match(svg.bytes.toString('utf8'), /^(<\?xml[^>]*>\s*)?<svg[\s>]/);

  const drawing = await download(browser, page, '#cmdDrawingFile');
  assert.equal(drawing.name, 'KORVEN.TXT');
  assert.equal(drawing.bytes.toString('latin1'), '60\r\n1000\r\n80\r\n120\r\n20\r\n10\r\n');
  // The same bytes as korven-calc writes.
  const nativeFile = path.join(workDir, 'KORVEN.TXT');
  calc([...calcArgs(tables, EXAMPLE), '--drawing-file', nativeFile]);
  assert.deepEqual(drawing.bytes, fs.readFileSync(nativeFile));

  // Copy results: the window's tab-separated lines, for a spreadsheet.
  await browser.defaultBrowserContext().overridePermissions(new URL(baseUrl).origin,
    ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  await page.click('#cmdCopy');
  await page.waitForFunction(() => document.getElementById('status').textContent.includes('clipboard'));
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  const lines = copied.split('\n');
  assert.equal(lines[0], 'Input\tValue\tUnit');
  assert.ok(lines.includes('Output\tValue\tUnit'));
  assert.ok(lines.includes('Ash\t18.85\tm\u00b2'), copied);
  assert.ok(lines.includes('Asw/s\t0.1198\tcm\u00b2/cm'), copied);
  await page.close();
});

// ---- keys, messages and results that are out of date ---------------------------

// Lets the page answer whatever the last key or click set off: two frames.
const settle = (page) => page.evaluate(() => new Promise((resolve) =>
  requestAnimationFrame(() => requestAnimationFrame(resolve))));
const focusState = (page) => page.evaluate(() => {
  const e = document.activeElement;
  return { id: e.id, from: e.selectionStart, to: e.selectionEnd };
});

test('Enter in a field runs once, and the box it opens stays until a key is pressed in it', async () => {
  const page = await openPage(browser, baseUrl);
  // The setting brings the boxes back, and the page remembers it.
  await page.click('#messageBoxes');
  await page.reload();
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
  await page.evaluate(() => {
    window.messagesClosed = 0;
    document.getElementById('messageBox').addEventListener('close', () => { window.messagesClosed += 1; });
  });
  assert.equal(await page.$eval('#messageBoxes', (e) => e.checked), true);
  await typeFields(page, EXAMPLE);

  // A tap of Enter, and Enter held down so that it repeats: the warning is
  // shown, once, and is still there after the key has come up.
  for (const hold of [false, true]) {
    await page.focus('#txtP');
    if (hold) {
      await page.keyboard.down('Enter');
      await page.keyboard.down('Enter');  // the key's repeat
      await page.keyboard.down('Enter');
      await page.keyboard.up('Enter');
    } else {
      await page.keyboard.press('Enter');
    }
    await settle(page);
    assert.equal(await isOpen(page, 'messageBox'), true, hold ? 'Enter held' : 'Enter');
    assert.equal(await page.$eval('#messageText', (e) => e.textContent), DELTA_WARNING);
    // Enter pressed in the box closes it; no second message follows.
    const closed = await page.evaluate(() => window.messagesClosed);
    await page.keyboard.press('Enter');
    await page.waitForFunction((n) => window.messagesClosed > n, {}, closed);
    assert.equal(await isOpen(page, 'messageBox'), false);
    assert.deepEqual(await values(page, resultIds(tables)), EXAMPLE_RESULTS);
  }

  // A refused run by Enter: its message stays; Enter closes it and the
  // cursor goes to the field named.
  await typeInto(page, 'txtH', 'sixty');
  await page.keyboard.press('Enter');
  await settle(page);
  assert.equal(await isOpen(page, 'messageBox'), true);
  assert.equal(await page.$eval('#messageText', (e) => e.textContent), 'Bp(cm): "sixty" is not a number');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => !document.getElementById('messageBox').open);
  assert.deepEqual(await focusState(page), { id: 'txtH', from: 0, to: 5 });

  // Without the setting, the warning is listed under the results: no box.
  await page.click('#messageBoxes');
  await typeInto(page, 'txtH', '60');
  await page.keyboard.press('Enter');
  await settle(page);
  assert.equal(await isOpen(page, 'messageBox'), false);
  assert.deepEqual(await areaMessages(page), [DELTA_WARNING]);
  const box = (e) => {
    const r = e.getBoundingClientRect();
    return { top: r.top, bottom: r.bottom, height: r.height };
  };
  const area = await page.$eval('#messageArea', box);
  const results = await page.$eval('#outputs', box);
  assert.ok(area.top >= results.bottom && area.height > 0,
    `the messages (${area.top}..${area.bottom}) are under the results (${results.top}..${results.bottom})`);
  await page.close();
  const again = await openPage(browser, baseUrl);
  assert.equal(await again.$eval('#messageBoxes', (e) => e.checked), false);
  await again.close();
});

// Each dialog: a field to type into and where what it holds shows afterwards.
const DIALOGS = [
  { what: 'design data', open: '#cmdDesignData', box: 'designDataBox', field: '#edtNsh',
    kept: (page) => page.$eval('#txtNsh', (e) => e.value) },
  { what: 'title block', open: '#cmdTitleBlock', box: 'titleBlockBox', field: '#titleBlockTable input',
    kept: async (page) => {
      await page.click('#cmdTitleBlock');
      const text = await page.$eval('#titleBlockTable input', (e) => e.value);
      await page.keyboard.press('Escape');
      return text;
    } },
  { what: 'load cases', open: '#cmdLoadCases', box: 'loadCasesBox',
    field: '#loadCasesTable tbody tr:last-child input[data-key="P"]',
    kept: async (page) => {
      await page.click('#cmdLoadCases');
      const text = await page.$eval('#loadCasesTable tbody tr:nth-child(2) input[data-key="P"]', (e) => e.value);
      await page.keyboard.press('Escape');
      return text;
    } },
];

test('Enter in a dialog\'s field accepts what was typed; Escape and Cancel leave it as it was', async () => {
  const page = await openPage(browser, baseUrl);
  for (const d of DIALOGS) {
    await page.click(d.open);
    await page.click(d.field, { count: 3 });
    await page.keyboard.type('25');
    await page.keyboard.press('Enter');
    await settle(page);
    assert.equal(await isOpen(page, d.box), false, d.what + ': Enter closes the dialog');
    assert.equal(await isOpen(page, 'messageBox'), false, d.what);
    assert.equal(await d.kept(page), '25', d.what + ': Enter keeps what was typed');

    for (const how of ['Escape', 'Cancel']) {
      await page.click(d.open);
      await page.click(d.field, { count: 3 });
      await page.keyboard.type('99');
      if (how === 'Escape') await page.keyboard.press('Escape');
      else await page.click(`#${d.box} button.cancel`);
      await settle(page);
      assert.equal(await isOpen(page, d.box), false, `${d.what}: ${how} closes the dialog`);
      assert.equal(await d.kept(page), '25', `${d.what}: ${how} leaves what was there`);
    }
  }
  // A datum refused on Enter: its message stays until read, the dialog
  // stays open with the cursor in the datum.
  await page.click('#cmdDesignData');
  await typeInto(page, 'edtfck', '70');
  await page.keyboard.press('Enter');
  await settle(page);
  assert.equal(await isOpen(page, 'messageBox'), true);
  assert.match(await page.$eval('#messageText', (e) => e.textContent), /^fck\(MPa\): "70" is outside/);
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => !document.getElementById('messageBox').open);
  assert.equal(await isOpen(page, 'designDataBox'), true);
  assert.deepEqual(await focusState(page), { id: 'edtfck', from: 0, to: 2 });
  await page.close();
});

const DOWNLOADS = ['cmdReportHtml', 'cmdDiagramSvg', 'cmdDrawingFile', 'cmdPrint', 'cmdCopy'];
// What the page offers of the last run's results: the downloads enabled,
// the panels shown, the report, and whether the results are marked.
const offered = (page) => page.evaluate((ids) => ({
  enabled: ids.filter((id) => !document.getElementById(id).disabled),
  panels: ['designPanel', 'soilResultPanel', 'diagramPanel', 'reportPanel']
    .filter((id) => !document.getElementById(id).hidden),
  report: document.getElementById('report').srcdoc.length > 0,
  marked: document.getElementById('results').classList.contains('stale') &&
    !document.getElementById('staleNote').hidden,
}), DOWNLOADS);
const CURRENT = {
  enabled: DOWNLOADS, panels: ['designPanel', 'soilResultPanel', 'diagramPanel', 'reportPanel'], report: true, marked: false,
};
const OUT_OF_DATE = { enabled: [], panels: [], report: false, marked: true };

// Every kind of change of what a run is given.
const CHANGES = [
  { what: 'a field typed in', change: (page) => typeInto(page, 'txtDc', '100'),
    undo: (page) => typeInto(page, 'txtDc', '80') },
  { what: 'a character deleted', change: async (page) => {
    await page.click('#txtM');
    await page.keyboard.press('End');
    await page.keyboard.press('Backspace');
  } },
  { what: 'the design data', change: async (page) => {
    await page.click('#cmdDesignData');
    await typeInto(page, 'edtfck', '35');
    await page.click('#designDataOk');
  } },
  { what: 'the load cases', change: (page) => addLoadCases(page, LOAD_CASES.slice(0, 1)) },
  { what: 'the title block', change: async (page) => {
    await page.click('#cmdTitleBlock');
    await page.click('#titleBlockTable input');
    await page.keyboard.type('Pile P7');
    await page.click('#titleBlockOk');
  } },
  { what: 'the soil profile', change: (page) => typeLayers(page, [['0', 'clay', '12']]),
    undo: (page) => page.click('#soilPrograms') },
  { what: 'the water table', change: (page) => typeInto(page, 'soilWater', '3'),
    undo: (page) => typeInto(page, 'soilWater', '') },
  { what: 'a setting of the lateral analysis', change: (page) => typeInto(page, 'latstickUp', '1'),
    undo: (page) => typeInto(page, 'latstickUp', '') },
  { what: 'a choice of the lateral analysis', change: (page) => page.select('#lathead', 'fixed'),
    undo: (page) => page.select('#lathead', '') },
  { what: 'a refused run', change: async (page) => {
    await typeInto(page, 'txtP', '1e');
    assert.equal((await clickRun(page)).length, 1);
  } },
];

test('results that no longer answer the inputs are marked out of date and offered nowhere as current', async () => {
  for (const c of CHANGES) {
    const page = await openPage(browser, baseUrl);
    await typeFields(page, EXAMPLE);
    assert.deepEqual(await clickRun(page), [DELTA_WARNING]);
    assert.deepEqual(await offered(page), CURRENT, c.what);
    await c.change(page);
    assert.deepEqual(await offered(page), OUT_OF_DATE, c.what);
    // The numbers stay, to compare with, but greyed and struck through.
    assert.deepEqual(await values(page, resultIds(tables)), EXAMPLE_RESULTS, c.what);
    assert.equal(await page.$eval('#txtAs', (e) => getComputedStyle(e).textDecorationLine), 'line-through');
    assert.match(await page.$eval('#staleNote', (e) => e.textContent), /^Out of date: /);
    if (c.undo) {
      // The inputs as they were run: the results are current again.
      await c.undo(page);
      assert.deepEqual(await offered(page), CURRENT, c.what + ' undone');
    }
    await page.close();
  }
});

// Puts a text on the clipboard from a page of the loopback address.
async function setClipboard(page, text) {
  await browser.defaultBrowserContext().overridePermissions(new URL(baseUrl).origin,
    ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  await page.evaluate((t) => navigator.clipboard.writeText(t), text);
}
// Ctrl+V, as a user pastes, in the field focused.
async function pasteKeys(page) {
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyV', { commands: ['Paste'] });
  await page.keyboard.up('Control');
}
const caseRows = (page) => page.$$eval('#loadCasesTable tbody tr', (trs) =>
  trs.map((tr) => Array.from(tr.querySelectorAll('input'), (i) => i.value)));

test('tab-separated load cases pasted from a spreadsheet spread over the cells and rows', async () => {
  const page = await openPage(browser, baseUrl);
  await typeFields(page, EXAMPLE);
  const spreadsheet = [
    // Lines with a header, pasted into the name of the row for a new case.
    { text: 'Case\tP\tM\tH\r\nG\t1400\t2000\t10\r\nW1\t1200\t20000\t100\r\nW2\t400\t20000\t100\r\n',
      into: 'tr:nth-child(2) input[data-key="name"]',
      rows: [['', '1000', '5000', '50'], ['G', '1400', '2000', '10'], ['W1', '1200', '20000', '100'],
        ['W2', '400', '20000', '100'], ['', '', '', '']] },
    // P, M and H without names, pasted into a name: they go to P, M and H,
    // over the second row and into a new one.
    { text: '900\t-3000\t30\n950\t4000\t35',
      into: 'tr:nth-child(3) input[data-key="name"]',
      rows: [['', '1000', '5000', '50'], ['G', '1400', '2000', '10'], ['W1', '900', '-3000', '30'],
        ['W2', '950', '4000', '35'], ['', '', '', '']] },
    // M and H of the fields' case alone.
    { text: '6000\t55\n',
      into: 'tr:nth-child(1) input[data-key="M"]',
      rows: [['', '1000', '6000', '55'], ['G', '1400', '2000', '10'], ['W1', '900', '-3000', '30'],
        ['W2', '950', '4000', '35'], ['', '', '', '']] },
  ];
  await page.click('#cmdLoadCases');
  for (const s of spreadsheet) {
    await setClipboard(page, s.text);
    await page.click('#loadCasesTable tbody ' + s.into);
    await pasteKeys(page);
    assert.deepEqual(await caseRows(page), s.rows, JSON.stringify(s.text));
  }
  // One value pastes into its cell as typed.
  await setClipboard(page, '1450');
  await page.click('#loadCasesTable tbody tr:nth-child(2) input[data-key="P"]', { count: 3 });
  await pasteKeys(page);
  assert.equal((await caseRows(page))[1][1], '1450');
  await page.click('#loadCasesOk');
  assert.equal(await page.$eval('#txtM', (e) => e.value), '6000');

  // The run designs the cases pasted, as korven-calc does with them.
  const cases = [['G', '1450', '2000', '10'], ['W1', '900', '-3000', '30'], ['W2', '950', '4000', '35']];
  await clickRun(page);
  const native = calcJson([...calcArgs(tables, { ...EXAMPLE, txtM: '6000', txtFh: '55' }),
    ...cases.map(([n, P, M, H]) => `--load=${n}:${P},${M},${H}`)]);
  assert.equal(native.error, null);
  assert.deepEqual(await values(page, resultIds(tables)), calcDisplay(tables, native));
  await page.close();
});

// ---- the soil profile ----------------------------------------------------------

// Types layers into the soil table's rows from the first, cell by cell in
// the order of the soil columns; a row shorter than the columns leaves the
// rest as they are.
async function typeLayers(page, layers) {
  const keys = tables.inputTables.soil.columns.map((c) => c.name);
  for (const [i, cells] of layers.entries()) {
    for (const [j, text] of cells.entries()) {
      const selector = `#soilTable tbody tr:nth-child(${i + 1}) input[data-key="${keys[j]}"]`;
      await page.click(selector, { count: 3 });
      if (text === '') await page.keyboard.press('Backspace');
      else await page.keyboard.type(text);
    }
  }
}
const soilRows = (page) => page.$$eval('#soilTable tbody tr', (trs) =>
  trs.map((tr) => Array.from(tr.querySelectorAll('input'), (i) => i.value)));
// The texts of a drawing, in the order drawn.
const drawingTexts = (page, id) => page.$$eval(`#${id} svg text`, (list) => list.map((t) => t.textContent));

// Two clays: a soft one from the surface, its cohesion from N, and a stiff
// one from 6 m with su measured; the water 2 m down.
const SOFT = ['0', 'soft clay', '8', '', '7'];
const STIFF = ['6', 'stiff clay', '25', '150'];
// A layer's cells as the table shows them: those given, the rest blank.
const BLANK_LAYER = () => tables.inputTables.soil.columns.map(() => '');
const padded = (cells) => [...cells, ...BLANK_LAYER().slice(cells.length)];

test('a two-layer profile typed in: drawn as typed, run, its Pa the hand sum over the layers', async () => {
  const page = await openPage(browser, baseUrl);
  await typeFields(page, EXAMPLE);
  // The program's profile, drawn from Nsh and Np before anything is typed.
  assert.equal((await drawingTexts(page, 'soilDrawing'))[0], 'Soil profile (the program\'s, from Nsh and Np)');
  await typeLayers(page, [SOFT, STIFF]);
  await typeInto(page, 'soilWater', '2');
  // Redrawn as typed, before any run: both layers by name, the water.
  const typed = await drawingTexts(page, 'soilDrawing');
  assert.equal(typed[0], 'Soil profile');
  for (const t of ['soft clay: N 8', 'stiff clay: N 25, su 150 kPa', '2 m', 'L = 10 m']) {
    assert.ok(typed.includes(t), `${t} in ${JSON.stringify(typed)}`);
  }
  assert.deepEqual(await soilRows(page), [padded(SOFT), padded(STIFF), BLANK_LAYER()]);

  assert.deepEqual(await clickRun(page), [DELTA_WARNING]);
  const shown = await values(page, ['txtPas', 'txtPsh', 'txtPp', 'txtNsh', 'txtNp']);
  // By hand (Skempton, D 0.6 m, L 10 m): the soft clay cu = 97.6 x 8 / 13
  // = 60.06 kPa over 6 m of shaft, the stiff clay su 150 kPa over 4 m and
  // at the toe; Psh = 0.45 sum(cu pi D l), Pp = 9 x 0.8 x 150 x pi D^2/4,
  // Pa = (Psh + Pp) / 2.
  const D = 0.6;
  const psh = 0.45 * (97.6 * 8 / 13 * Math.PI * D * 6 + 150 * Math.PI * D * 4);
  const pp = 9 * 0.8 * 150 * Math.PI * D * D / 4;
  assert.ok(Math.abs(Number(shown.txtPsh) - psh) <= 0.5, `Psh ${shown.txtPsh}, by hand ${psh}`);
  assert.ok(Math.abs(Number(shown.txtPp) - pp) <= 0.5, `Pp ${shown.txtPp}, by hand ${pp}`);
  assert.ok(Math.abs(Number(shown.txtPas) - (psh + pp) / 2) <= 0.5, `Pa ${shown.txtPas}, by hand ${(psh + pp) / 2}`);
  assert.notEqual(shown.txtPas, EXAMPLE_RESULTS.txtPas, 'not the program\'s profile');
  // The read-only Nsh and Np: the shaft's N weighted by length, (8 x 6 +
  // 25 x 4) / 10, and the toe layer's.
  assert.deepEqual([shown.txtNsh, shown.txtNp], ['14.8', '25']);
  // The design data keep the program's values: a second run is not refused
  // for a soil given twice, and gives the same.
  assert.deepEqual(await clickRun(page), [DELTA_WARNING]);
  assert.equal(await page.$eval('#txtPas', (e) => e.value), shown.txtPas);
  await page.click('#cmdDesignData');
  assert.equal(await page.$eval('#edtNsh', (e) => e.value), '20');
  await page.keyboard.press('Escape');

  // The results show the profile the run used; the report too.
  const used = await drawingTexts(page, 'soilResult');
  for (const t of ['soft clay: N 8', 'stiff clay: N 25, su 150 kPa', '2 m']) assert.ok(used.includes(t), t);
  const report = await page.$eval('#report', (f) => f.srcdoc);
  assert.match(report, /stiff clay/);
  // The form with Nsh and Np from the profile, the results, the profile and
  // its drawing, as a user sees them after the run.
  const bottom = await page.$eval('#soilPanel', (e) => Math.ceil(e.getBoundingClientRect().bottom) + 8);
  await page.screenshot({
    path: path.join(repoDir, 'docs', 'web-soil-profile.png'),
    clip: { x: 0, y: 0, width: 1280, height: bottom }, captureBeyondViewport: true,
  });

  // korven-calc, given the same layers as its CSV table, agrees.
  const csv = path.join(workDir, 'two-layers.csv');
  const columns = tables.inputTables.soil.columns.map((c) => c.name);
  fs.writeFileSync(csv, [columns, padded(SOFT), padded(STIFF)].map((row) => row.join(',')).join('\n') + '\n');
  const native = calcJson([...calcArgs(tables, EXAMPLE), '--soil', csv, '--water-table', '2']);
  assert.equal(native.error, null);
  assert.deepEqual(await values(page, resultIds(tables)), calcDisplay(tables, native));

  // A layer changed: Nsh and Np are the last run's, marked out of date with
  // the results; as typed again, current.
  const struck = () => page.$$eval('#txtNsh, #txtNp, #txtPas', (list) =>
    list.map((e) => getComputedStyle(e).textDecorationLine));
  assert.deepEqual(await struck(), ['none', 'none', 'none']);
  await typeLayers(page, [['0', 'soft clay', '9']]);
  assert.deepEqual(await struck(), ['line-through', 'line-through', 'line-through']);
  assert.equal(await page.$eval('#txtNsh', (e) => e.value), '14.8');
  await typeLayers(page, [['0', 'soft clay', '8']]);
  assert.deepEqual(await struck(), ['none', 'none', 'none']);

  // Back to the program's profile: today's results, Nsh and Np the design data.
  await page.click('#soilPrograms');
  assert.deepEqual(await soilRows(page), [BLANK_LAYER()]);
  assert.equal(await page.$eval('#soilWater', (e) => e.value), '');
  assert.deepEqual(await clickRun(page), [DELTA_WARNING]);
  assert.deepEqual(await values(page, resultIds(tables)), EXAMPLE_RESULTS);
  assert.deepEqual(await values(page, ['txtNsh', 'txtNp']), { txtNsh: '20', txtNp: '30' });
  await page.close();
});

test('a refused layer: one message, then the cursor in its cell', async () => {
  const page = await openPage(browser, baseUrl);
  await typeFields(page, EXAMPLE);
  // [layers, message, the layer's row in the table and its cell, selected]
  const cases = [
    [[SOFT, ['6', 'stiff clay', 'many']], /^Soil profile, layer 2 \(stiff clay\), N\(bpf\): "many" is not a number$/,
      [2, 'N'], 'many'],
    [[SOFT, ['6', 'stiff clay', '25', '2000']], /^Soil profile, layer 2 \(stiff clay\), su\(kPa\): "2000" is outside/,
      [2, 'su'], '2000'],
    [[['1', 'soft clay', '8']], /first layer starts at the ground surface/, [1, 'top'], '1'],
    // A row left blank between two layers is none: the second layer is in
    // the third row.
    [[SOFT, ['x'], ['0', 'stiff clay', '25'], [], ['']], /top 0 m is not below the top of layer 1 \(soft clay\), 0 m/,
      [3, 'top'], '0'],
  ];
  for (const [layers, message, [row, key], selected] of cases) {
    await page.click('#soilPrograms');
    // A row typed again after the others (the blank one) comes last.
    const again = layers.length > 3 ? layers.slice(3) : [];
    await typeLayers(page, layers.slice(0, 3));
    if (again.length > 0) await typeLayers(page, again);
    const texts = await clickRun(page);
    assert.equal(texts.length, 1, texts.join(' | '));
    assert.match(texts[0], message);
    const focus = await page.evaluate(() => {
      const e = document.activeElement;
      return { row: e.closest('#soilTable tbody tr')?.sectionRowIndex + 1, key: e.dataset.key,
        text: e.value.slice(e.selectionStart, e.selectionEnd) };
    });
    assert.deepEqual(focus, { row, key, text: selected }, texts[0]);
  }
  // The water table refused: the cursor in its field.
  await page.click('#soilPrograms');
  await typeInto(page, 'soilWater', '-1');
  assert.match((await clickRun(page))[0], /the depth of the water table: "-1" is negative/);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'soilWater');
  // Layers with Nsh changed in the design data: the soil is given twice.
  await typeInto(page, 'soilWater', '');
  await typeLayers(page, [SOFT]);
  await page.click('#cmdDesignData');
  await typeInto(page, 'edtNsh', '25');
  await page.click('#designDataOk');
  assert.match((await clickRun(page))[0], /^The soil is given twice/);
  await page.close();
});

test('soil layers pasted from a spreadsheet, saved, opened again and the separator switched', async () => {
  const page = await openPage(browser, baseUrl);
  await typeFields(page, EXAMPLE);
  const header = tables.inputTables.soil.columns.map((c) => c.label).join('\t');
  await setClipboard(page, header + '\r\n' + SOFT.join('\t') + '\r\n' + STIFF.join('\t') + '\r\n');
  await page.click('#soilTable tbody tr:first-child input[data-key="top"]');
  await pasteKeys(page);
  assert.deepEqual(await soilRows(page), [padded(SOFT), padded(STIFF), BLANK_LAYER()]);
  await typeInto(page, 'soilWater', '2.5');
  await clickRun(page);
  const results = await values(page, [...resultIds(tables), 'txtNsh', 'txtNp']);
  assert.notEqual(results.txtPas, EXAMPLE_RESULTS.txtPas);

  const saved = await download(browser, page, '#cmdSave');
  const file = path.join(workDir, 'soil.korven');
  fs.writeFileSync(file, saved.bytes);
  // korven-calc reads the page's profile from the file.
  const native = calcJson(['--input', file]);
  assert.equal(native.error, null);
  assert.deepEqual(Object.fromEntries(resultIds(tables).map((id) => [id, results[id]])), calcDisplay(tables, native));
  await page.click('#cmdNew');
  assert.deepEqual(await soilRows(page), [BLANK_LAYER()]);
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#cmdOpen')]);
  await chooser.accept([file]);
  await page.waitForFunction(() => document.getElementById('txtH').value !== '');
  assert.deepEqual(await soilRows(page), [padded(SOFT), padded(STIFF), BLANK_LAYER()]);
  assert.equal(await page.$eval('#soilWater', (e) => e.value), '2.5');
  await clickRun(page);
  assert.deepEqual(await values(page, [...resultIds(tables), 'txtNsh', 'txtNp']), results);

  // With a comma, the depths are written with it and give the same results.
  await page.select('#separator', ',');
  await page.waitForFunction(() => document.getElementById('soilWater').value === '2,5');
  await clickRun(page);
  assert.equal(await page.$eval('#txtPas', (e) => e.value), results.txtPas);
  await page.close();
});

// Whether an element lies inside the viewport; the offending rectangles.
const outside = (page, selector) => page.$$eval(selector, (list) => list
  .filter((e) => e.getClientRects().length > 0)
  .map((e) => ({ id: e.id || e.dataset.key || e.localName, r: e.getBoundingClientRect() }))
  .filter(({ r }) => r.left < 0 || r.right > window.innerWidth || r.top < 0 || r.bottom > window.innerHeight)
  .map(({ id, r }) => `${id} ${Math.round(r.left)}..${Math.round(r.right)} x ${Math.round(r.top)}..${Math.round(r.bottom)}`));

test('on a phone 390 px wide every field and every dialog is inside the screen', async () => {
  const page = await openPage(browser, baseUrl,
    { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
  await typeFields(page, EXAMPLE);
  await clickRun(page);
  const width = await page.evaluate(() => ({
    inner: window.innerWidth, page: document.documentElement.scrollWidth,
  }));
  assert.deepEqual(width, { inner: 390, page: 390 }, 'nothing wider than the screen');
  // Every field and button, scrolled to as a user scrolls to it.
  const ids = [...tables.inputs.map((r) => r.field), ...resultIds(tables), 'cmdRun', 'cmdCopy', 'messageBoxes'];
  const off = [];
  for (const id of ids) {
    await page.$eval('#' + id, (e) => e.scrollIntoView({ block: 'center' }));
    off.push(...await outside(page, '#' + id));
  }
  // The soil profile's cells and buttons too.
  await typeLayers(page, [SOFT, STIFF]);
  for (const handle of await page.$$('#soilPanel input, #soilPanel button, #soilDrawing svg')) {
    await handle.evaluate((e) => e.scrollIntoView({ block: 'center' }));
    off.push(...await handle.evaluate((e) => {
      const r = e.getBoundingClientRect();
      const inside = e.getClientRects().length === 0 ||
        (r.left >= 0 && r.right <= window.innerWidth && r.top >= 0 && r.bottom <= window.innerHeight);
      return inside ? [] : [`${e.dataset.key || e.id || e.localName} ${Math.round(r.left)}..${Math.round(r.right)}`];
    }));
  }
  assert.deepEqual(off, []);
  const phone = await page.evaluate(() => document.documentElement.scrollWidth);
  assert.equal(phone, 390, 'the soil profile no wider than the screen');
  await page.$eval('#soilPanel', (e) => e.scrollIntoView());
  await page.screenshot({ path: path.join(path.dirname(pagePath), 'page-390-soil.png') });

  const shot = path.join(path.dirname(pagePath), 'page-390.png');
  await page.evaluate(() => window.scrollTo(0, 0));
  await page.screenshot({ path: shot, fullPage: false });
  assert.ok(fs.statSync(shot).size > 10000);

  for (const [open, box] of [['#cmdDesignData', 'designDataBox'], ['#cmdTitleBlock', 'titleBlockBox'],
    ['#cmdLoadCases', 'loadCasesBox']]) {
    await page.$eval(open, (e) => e.scrollIntoView());
    await page.click(open);
    assert.deepEqual(await outside(page, '#' + box), [], box);
    // Each field of the dialog, scrolled to within it.
    const fields = await page.$$(`#${box} input, #${box} button`);
    for (const f of fields) {
      await f.evaluate((e) => e.scrollIntoView({ block: 'nearest' }));
      const r = await f.evaluate((e) => {
        const b = e.getBoundingClientRect();
        return { left: b.left, right: b.right, visible: e.getClientRects().length > 0 };
      });
      if (r.visible) assert.ok(r.left >= 0 && r.right <= 390, `${box}: a field at ${r.left}..${r.right}`);
    }
    await page.screenshot({ path: path.join(path.dirname(pagePath), `page-390-${box}.png`) });
    await page.keyboard.press('Escape');
  }
  await page.close();
});

test('Copy results from a page served over plain http from another host copies, or shows the text selected', async () => {
  const insecureUrl = baseUrl.replace('127.0.0.1', 'korven.test');
  const page = await openPage(browser, insecureUrl);
  assert.equal(await page.evaluate(() => window.isSecureContext), false);
  await typeFields(page, EXAMPLE);
  await clickRun(page);
  const secure = await openPage(browser, baseUrl);
  await setClipboard(secure, 'not the results');

  await page.bringToFront();
  await page.click('#cmdCopy');
  await page.waitForFunction(() => document.getElementById('status').textContent.includes('clipboard'));
  await secure.bringToFront();
  const copied = await secure.evaluate(() => navigator.clipboard.readText());
  await page.bringToFront();
  const expected = await page.evaluate(() => window.korven.lastResultsText());
  assert.equal(copied, expected);
  assert.ok(copied.split('\n').includes('Ash\t18.85\tm\u00b2'), copied);

  // A browser that copies nothing at all: the text is shown, selected.
  await page.evaluate(() => { document.execCommand = () => false; });
  await page.click('#cmdCopy');
  await page.waitForFunction(() => document.getElementById('copyBox').open);
  const shown = await page.evaluate(() => {
    const t = document.getElementById('copyText');
    return { focused: document.activeElement === t, text: t.value, from: t.selectionStart, to: t.selectionEnd };
  });
  assert.deepEqual(shown, { focused: true, text: expected, from: 0, to: expected.length });
  await page.keyboard.press('Escape');
  assert.equal(await isOpen(page, 'copyBox'), false);
  await secure.close();
  await page.close();
});

// The page's module and korven-calc on the same rows of a random table.
// Every text must be the same: the twelve results as shown, the messages,
// the error, the design case and the bars. The full-precision numbers may
// differ in their last bits only: the WebAssembly build has its own C
// library, whose sin, cos, atan2, hypot and pow round some arguments the
// other way in the last bit, and the section's searches carry that on. A
// relative 1e-12 is a thousand times the largest difference seen; such
// rows are counted.
const CLOSE = 1e-12;
const close = (a, b) => a === b || Math.abs(a - b) <= CLOSE * Math.max(Math.abs(a), Math.abs(b));
function compareTable(rows, answers, native) {
  const differences = [];
  const differ = (i, what, page, calcValue) => {
    differences.push(`row ${i + 1} (${JSON.stringify(rows[i])}): ${what}: page ${JSON.stringify(page)}, korven-calc ${JSON.stringify(calcValue)}`);
  };
  let completed = 0;
  let lastBits = 0;
  let analysisNearLimit = 0;
  for (let i = 0; i < rows.length; i++) {
    const a = answers[i];
    const n = native[i];
    if (a.completed !== (n.error === null)) {
      differ(i, 'completed', a.completed ? 'completed' : a.errorText, n.error);
      continue;
    }
    if (!a.completed) {
      // korven-calc puts the row's line before the run's error text.
      if (n.error !== `line ${i + 2}: ${a.errorText}`) differ(i, 'error', a.errorText, n.error);
      // The page's host shows the error as a message as well.
      const shown = a.messages.filter((m) => m !== a.errorText);
      if (JSON.stringify(shown) !== JSON.stringify(n.messages)) differ(i, 'messages', a.messages, n.messages);
      continue;
    }
    completed++;
    let exact = true;
    const number = (what, page, calcValue) => {
      if (Number(page) === calcValue) return;
      exact = false;
      if (!close(Number(page), calcValue)) differ(i, what, page, calcValue);
    };
    for (const r of tables.results) {
      if (a.display[r.field] !== n.display[r.name]) differ(i, r.name + ' shown', a.display[r.field], n.display[r.name]);
      number(r.name, a.results[r.name], n.results[r.name]);
    }
    number('utilisation', a.utilisation, n.utilisation);
    if (!exact) lastBits++;
    // The analysis along the pile beside the program's rule: near the
    // soil's limit its Newton iteration can end one way in the page and
    // another natively, from last-bit differences of the two C libraries
    // (a hinge found, no balance, the head past its limit). Its messages
    // are compared where neither side says it has no answer or finds a
    // hinge; the program's own messages always.
    const ownMessages = (m) => m.filter((x) => !/analysis along the pile/i.test(x));
    const unsettled = (m) => m.some((x) => /analysis along the pile (at the|finds a moment)/i.test(x));
    if (unsettled(a.messages) || unsettled(n.messages)) {
      analysisNearLimit++;
      if (JSON.stringify(ownMessages(a.messages)) !== JSON.stringify(ownMessages(n.messages))) {
        differ(i, 'messages', a.messages, n.messages);
      }
    } else if (JSON.stringify(a.messages) !== JSON.stringify(n.messages)) {
      differ(i, 'messages', a.messages, n.messages);
    }
    if (a.case !== n.case) differ(i, 'case', a.case, n.case);
    if (a.bars !== n.bars) differ(i, 'bars', a.bars, n.bars);
  }
  return { completed, failed: rows.length - completed, lastBits, analysisNearLimit, differences };
}

for (const [mix, count, seed] of [['design', 1000, 20240501], ['hostile', 200, 7]]) {
  test(`${count} random rows (${mix}) give the same results, messages and errors as korven-calc`, async (t) => {
    const csv = execFileSync('python3', [path.join(repoDir, 'bench', 'make_cases.py'), String(count),
      '--seed', String(seed), '--mix', mix], { encoding: 'utf8' });
    // The page analyses the pile beside the program's rule, as korven-calc
    // does when the program's method is named.
    const native = calc(['--batch', '-', '--json', '--jobs', '2', '--lateral-method', 'program'], csv)
      .trim().split('\n').map((l) => JSON.parse(l));
    const [header, ...lines] = csv.trim().split('\n').map((l) => l.split(','));
    const rows = lines.map((l) => Object.fromEntries(header.map((h, k) => [h, l[k]])));
    assert.equal(native.length, rows.length);

    const page = await openPage(browser, baseUrl);
    const answers = await page.evaluate((table, byName) => table.map((row) => {
      const texts = {};
      for (const [name, text] of Object.entries(row)) texts[byName[name]] = text;
      const a = window.korven.run({ sep: '.', texts, naming: 'column', report: false });
      return {
        completed: a.completed, errorText: a.errorText, messages: a.messages, display: a.display,
        results: a.results, case: a.case, bars: a.bars, utilisation: a.utilisation,
      };
    }), rows, Object.fromEntries(tables.inputs.map((r) => [r.name, r.field])));
    await page.close();

    const { completed, failed, lastBits, analysisNearLimit, differences } = compareTable(rows, answers, native);
    t.diagnostic(`${mix}: ${completed} rows completed and ${failed} failed in the page and in korven-calc alike; ` +
      `${lastBits} completed rows differ in the last bits of a full-precision number; ` +
      `${analysisNearLimit} rows' analysis along the pile is near the soil's limit`);
    assert.ok(completed > count / 2, `only ${completed} of ${count} rows completed`);
    assert.deepEqual(differences.slice(0, 20), [], `${differences.length} differences`);
  });
}

// ---- the lateral analysis ------------------------------------------------------

test('the lateral analysis: a form of the program\'s settings, a refusal said under it, kept by the design file', async () => {
  const page = await openPage(browser, baseUrl);
  // A row a setting, labelled as the program describes it: a list for the
  // choices, a field offering its choices for one that also takes a
  // number, a field for a number.
  const labels = await page.$$eval('#lateralTable tbody tr label', (list) => list.map((l) => l.textContent));
  assert.deepEqual(labels, tables.lateralFields.map((f) => f.label));
  for (const f of tables.lateralFields) {
    const shape = await page.$eval('#lat' + f.name, (e) => [e.localName, e.getAttribute('list')]);
    const expected = { choice: ['select', null], number: ['input', null],
      choiceOrNumber: ['input', 'lat' + f.name + 'Choices'] }[f.kind];
    assert.deepEqual(shape, expected, f.name);
  }
  const note = () => page.$eval('#lateralNote', (e) => (e.hidden ? '' : e.textContent));
  assert.equal(await note(), '');
  await typeInto(page, 'latstickUp', '-1');
  assert.equal(await note(), 'Stick-up(m): "-1" is outside the allowed range: it must lie between 0 and 50 m');
  await typeInto(page, 'latstickUp', '1.5');
  assert.equal(await note(), '');
  await page.select('#latlateralMethod', 'envelope');
  await typeInto(page, 'latpileStiffness', 'cracked');

  // Saved with the design; korven-calc reads the page's file as its own.
  await typeFields(page, EXAMPLE);
  const saved = await download(browser, page, '#cmdSave');
  for (const stored of ['"lateralMethod": "envelope"', '"stickUp": "1.5"', '"pileStiffness": "cracked"']) {
    assert.ok(saved.bytes.includes(stored), stored);
  }
  const file = path.join(workDir, 'lateral.korven');
  fs.writeFileSync(file, saved.bytes);
  const saveAgain = path.join(workDir, 'lateral-again.korven');
  calc(['--input', file, '--save', saveAgain]);
  assert.equal(fs.readFileSync(saveAgain, 'utf8'), saved.bytes.toString('utf8'));

  // New clears the settings; the file opened gives them back.
  await page.click('#cmdNew');
  assert.equal(await page.$eval('#latstickUp', (e) => e.value), '');
  assert.equal(await page.$eval('#latlateralMethod', (e) => e.value), '');
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#cmdOpen')]);
  await chooser.accept([file]);
  await page.waitForFunction(() => document.getElementById('latstickUp').value !== '');
  assert.deepEqual(await values(page, ['latlateralMethod', 'latstickUp', 'latpileStiffness']),
    { latlateralMethod: 'envelope', latstickUp: '1.5', latpileStiffness: 'cracked' });
  await page.close();
});

// The kept design of version 3: a pile in soft clay over a stiff one, two
// load cases, the lateral method envelope.
const PILE_DESIGN = path.join(repoDir, 'tests', 'data', 'pile-v3.korven');

async function openDesign(page, file) {
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#cmdOpen')]);
  await chooser.accept([file]);
  await page.waitForFunction(() => document.getElementById('latlateralMethod').value === 'envelope');
}

test('the pile along its length: its line and three plots after a run, stacked on a phone', async () => {
  for (const viewport of [undefined, { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 2 }]) {
    const page = await openPage(browser, baseUrl, viewport);
    assert.equal(await page.$eval('#pilePanel', (e) => e.hidden), true, 'no section before a run');
    await openDesign(page, PILE_DESIGN);
    await clickRun(page);
    assert.equal(await page.$eval('#pilePanel', (e) => e.hidden), false);
    assert.equal(await page.$eval('#pileTitle', (e) => e.textContent), 'Pile along its length');
    // The governing case as korven-calc names it, by the same run of the
    // same file.
    const governing = calcJson(['--input', PILE_DESIGN]).governingCase;
    assert.ok(governing, 'korven-calc names the governing case');
    const summary = await page.$eval('#pileSummary', (e) => e.textContent);
    assert.ok(summary.startsWith(`Load case ${governing} governs: head deflection `), summary);
    assert.match(summary, /largest moment \d+\.\d\d kN·m at z = -?\d+\.\d\d m/);
    assert.match(summary, /designs the section, the larger of the two \(lateral method envelope\)\.$/);
    // Three drawings, the governing case in the profiles' legend, no NaN
    // anywhere in the section.
    for (const id of ['pileProfiles', 'pileLoadDeflection', 'pilePyCurves']) {
      assert.equal(await page.$$eval(`#${id} svg`, (l) => l.length), 1, id);
    }
    assert.ok((await drawingTexts(page, 'pileProfiles')).some((t) => t.includes(governing)));
    const html = await page.$eval('#pilePanel', (e) => e.innerHTML);
    assert.ok(!/NaN|Infinity/.test(html), 'no NaN in the section');
    // Each plot inside the page's width; on a phone one under another.
    const boxes = await page.$$eval('.pile-plots svg', (l) => l.map((e) => {
      const r = e.getBoundingClientRect();
      return { left: r.left, right: r.right, top: r.top, bottom: r.bottom };
    }));
    const width = await page.evaluate(() => document.documentElement.clientWidth);
    for (const b of boxes) assert.ok(b.left >= 0 && b.right <= width + 0.5, JSON.stringify(b));
    if (viewport) {
      for (let i = 1; i < boxes.length; ++i) assert.ok(boxes[i].top >= boxes[i - 1].bottom, 'stacked');
      assert.equal(await page.evaluate(() => document.documentElement.scrollWidth), 390);
    }
    // An input changed: the section is withdrawn with the other results.
    await typeInto(page, 'txtP', '1500');
    assert.equal(await page.$eval('#pilePanel', (e) => e.hidden), true);
    await page.close();
  }
});

test('no console errors, page errors or unexpected dialogs over the session', () => {
  assert.deepEqual(problems, []);
});
