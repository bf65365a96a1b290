// The page's calculation module under node, called as the page calls it:
// JSON texts in and out of korven_run, korven_soil_svg, korven_save,
// korven_open and korven_lateral, with the soil profile and the settings of
// the lateral analysis. The page itself is driven in
// chromium by page_test.mjs.
//
//   node module_test.mjs build-web/web/korven-web.js

import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import path from 'node:path';

const modulePath = path.resolve(process.argv[2] || '');
let korven;
const call = (name, request) =>
  JSON.parse(korven.ccall(name, 'string', ['string'], [JSON.stringify(request)]));
function open(text, sep) {
  const bytes = new TextEncoder().encode(text);
  const at = korven._malloc(Math.max(bytes.length, 1));
  try {
    korven.HEAPU8.set(bytes, at);
    return JSON.parse(korven.ccall('korven_open', 'string', ['number', 'number', 'number'],
      [at, bytes.length, sep.charCodeAt(0)]));
  } finally {
    korven._free(at);
  }
}

before(async () => {
  const factory = createRequire(import.meta.url)(modulePath);
  korven = await factory();
});

// The worked example's fields; the design data are the program's.
const TEXTS = {
  txtBc: '120', txtH: '60', txtDp: '1000', txtDc: '80', txtb: '10', txta: '20',
  txtP: '1000', txtM: '5000', txtFh: '50', txtSb: '8', txtEUD: '1', txtdl: '5',
};
const layer = (top, name, N, su = '', gamma = '', eps50 = '', py = '', k = '') =>
  ({ top, name, N, su, gamma, eps50, py, k });
const SOFT = layer('0', 'soft clay', '8', '', '7');
const STIFF = layer('6', 'stiff clay', '25', '150');
const run = (soil, more = {}) => call('korven_run', { sep: '.', texts: { ...TEXTS, ...more }, soil });
// The texts of an SVG drawing's <text> elements, the characters XML
// escapes read back.
const ENTITIES = { '&amp;': '&', '&lt;': '<', '&gt;': '>', '&quot;': '"', '&#39;': '\'' };
const svgTexts = (svg) => Array.from(svg.matchAll(/<text[^>]*>([^<]*)<\/text>/g),
  (m) => m[1].replace(/&(amp|lt|gt|quot|#39);/g, (e) => ENTITIES[e]));

test('two clays: Psh, Pp and Pa the hand sums over the layers, Nsh and Np the profile\'s', () => {
  const a = run({ layers: [SOFT, STIFF], waterTable: '2' });
  assert.equal(a.completed, true, a.errorText);
  // Skempton, D 0.6 m, L 10 m: the soft clay cu = 97.6 x 8 / 13 kPa over
  // 6 m, the stiff clay su 150 kPa over 4 m and at the toe.
  const D = 0.6;
  const psh = 0.45 * (97.6 * 8 / 13 * Math.PI * D * 6 + 150 * Math.PI * D * 4);
  const pp = 9 * 0.8 * 150 * Math.PI * D * D / 4;
  for (const [name, hand] of [['shaftCapacity', psh], ['pointCapacity', pp], ['allowableCapacity', (psh + pp) / 2]]) {
    assert.ok(Math.abs(Number(a.results[name]) - hand) < 1e-6 * hand, `${name} ${a.results[name]}, by hand ${hand}`);
  }
  assert.ok(Math.abs(Number(a.display.txtPas) - (psh + pp) / 2) <= 0.5, a.display.txtPas);
  assert.deepEqual(a.derived, { txtNsh: '14.8', txtNp: '25' });
  // The drawing of the profile the run used.
  const texts = svgTexts(a.soilSvg);
  for (const t of ['Soil profile', 'soft clay: N 8', 'stiff clay: N 25, su 150 kPa', '2 m', 'L = 10 m']) {
    assert.ok(texts.includes(t), `${t} in ${JSON.stringify(texts)}`);
  }

  // No layers: the program's profile, today's results; Nsh and Np the
  // design data's texts.
  const programs = run({ layers: [], waterTable: '' });
  const none = run(undefined);
  assert.deepEqual(programs.display, none.display);
  assert.equal(programs.display.txtPas, '866');
  assert.deepEqual(programs.derived, { txtNsh: '20', txtNp: '30' });
});

test('a refused profile names the layer and the cell the cursor goes to', () => {
  // [layers, water table, errorLayer, errorColumn]
  const cases = [
    [[SOFT, layer('6', 'stiff clay', 'many')], '', 1, 'N'],
    [[SOFT, layer('', 'stiff clay', '25')], '', 1, 'top'],
    [[SOFT, layer('6', 'stiff clay', '25', '', '', '0.5')], '', 1, 'eps50'],
    [[layer('1', 'soft clay', '8')], '', 0, 'top'],
    [[SOFT, layer('0', 'stiff clay', '25')], '', 1, 'top'],
    // 5 mm thick: the thin layer is the first.
    [[SOFT, layer('0.005', 'stiff clay', '25')], '', 0, 'top'],
    [[SOFT], 'deep', -1, 'waterTable'],
    [[], '-1', -1, 'waterTable'],
  ];
  for (const [layers, waterTable, errorLayer, errorColumn] of cases) {
    const a = run({ layers, waterTable });
    const what = JSON.stringify([layers.map((l) => Object.values(l)), waterTable]);
    assert.equal(a.completed, false, what);
    assert.equal(a.error, 'SoilProfile', what);
    assert.deepEqual([a.errorLayer, a.errorColumn], [errorLayer, errorColumn], `${what}: ${a.errorText}`);
    assert.match(a.errorText, /^Soil profile, /, what);
  }
  // A profile beside an Nsh of its own: about the profile as a whole.
  const twice = run({ layers: [SOFT], waterTable: '' }, { txtNsh: '25' });
  assert.deepEqual([twice.error, twice.errorLayer, twice.errorColumn], ['SoilGivenTwice', -1, '']);
});

test('the drawing as typed: the program\'s profile, the layers, or why it cannot be drawn', () => {
  const programs = call('korven_soil_svg', { sep: '.', texts: TEXTS, soil: { layers: [], waterTable: '3' } });
  assert.equal(programs.programs, true);
  const texts = svgTexts(programs.svg);
  assert.equal(texts[0], 'Soil profile (the program\'s, from Nsh and Np)');
  assert.ok(texts.includes('3 m'), JSON.stringify(texts));

  // With a comma; D and L not yet numbers: the layers still drawn.
  const comma = call('korven_soil_svg', {
    sep: ',', texts: { txtH: '', txtDp: 'x' },
    soil: { layers: [layer('0', 'made ground', '4'), layer('2,5', 'clay & silt', '12')], waterTable: '1,5' },
  });
  assert.equal(comma.programs, false);
  const commaTexts = svgTexts(comma.svg);
  for (const t of ['made ground: N 4', 'clay & silt: N 12', '1,5 m']) {
    assert.ok(commaTexts.includes(t), `${t} in ${JSON.stringify(commaTexts)}`);
  }
  assert.ok(!commaTexts.some((t) => t.startsWith('L = ')), 'no pile without a length');

  const refused = call('korven_soil_svg', { sep: '.', texts: TEXTS, soil: { layers: [SOFT, layer('6', '', '0')] } });
  assert.equal(refused.svg, undefined);
  assert.equal(refused.layer, 1);
  assert.match(refused.refusal, /^Soil profile, layer 2, N\(bpf\): "0" is outside/);
  assert.equal(JSON.parse(korven.ccall('korven_soil_svg', 'string', ['string'], ['{'])).badRequest, true);
});

test('a design file keeps the soil profile as typed, and gives it with either separator', () => {
  const soil = { layers: [SOFT, layer('6.5', 'stiff clay', '25', '150', '9.5', '0.005')], waterTable: '2.5' };
  const saved = call('korven_save', { sep: '.', texts: TEXTS, soil });
  assert.equal(saved.ok, true, saved.error);
  const point = open(saved.bytes, '.');
  assert.equal(point.ok, true, point.error);
  assert.deepEqual(point.soil, soil);
  const comma = open(saved.bytes, ',');
  assert.deepEqual(comma.soil.layers.map((l) => [l.top, l.gamma, l.eps50]),
    [['0', '7', ''], ['6,5', '9,5', '0,005']]);
  assert.equal(comma.soil.waterTable, '2,5');
  // What opens runs as what was saved.
  const again = call('korven_run', { sep: ',', texts: comma.texts, soil: comma.soil });
  assert.deepEqual(again.results, run(soil).results);
});

test('the settings of the lateral analysis: described by the program, read as the run reads them, kept by a design file', () => {
  const T = JSON.parse(korven.ccall('korven_tables', 'string', [], []));
  assert.deepEqual(T.lateralFields.map((f) => f.name),
    ['lateralMethod', 'head', 'headRotationStiffness', 'stickUp', 'pileStiffness', 'Ec']);
  assert.deepEqual(T.lateralFields.map((f) => f.kind),
    ['choice', 'choice', 'number', 'number', 'choiceOrNumber', 'number']);
  const byName = Object.fromEntries(T.lateralFields.map((f) => [f.name, f]));
  assert.deepEqual(byName.head.choices, ['free', 'fixed']);
  assert.equal(byName.stickUp.label, 'Stick-up(m)');
  assert.equal(byName.stickUp.rangeComma, '0 to 50 m');
  assert.equal(byName.pileStiffness.rangePoint, '0.05 to 1');
  // The soil table's springs come as its columns do.
  const columns = T.inputTables.soil.columns;
  assert.deepEqual(columns.map((c) => c.name).slice(-2), ['py', 'k']);
  assert.equal(columns.find((c) => c.name === 'py').choices[0], 'linear');

  // [sep, settings, refusal, field]
  const cases = [
    [',', { stickUp: '1,5', head: 'fixed' }, '', ''],
    [',', { stickUp: '1.5' }, 'Stick-up(m): "1.5" is not a number', 'stickUp'],
    ['.', { pileStiffness: 'soft' }, 'Pile stiffness: "soft" is not one of gross or cracked, nor a factor ' +
      'between 0.05 and 1 (a factor on the gross section\'s stiffness)', 'pileStiffness'],
    ['.', { head: 'fixed', headRotationStiffness: '500' }, 'Head rotation stiffness(kN.m/rad): a rotational ' +
      'spring is given for a head that is fixed; give one or the other', 'headRotationStiffness'],
  ];
  for (const [sep, lateral, refusal, field] of cases) {
    assert.deepEqual(call('korven_lateral', { sep, lateral }), { refusal, field }, JSON.stringify(lateral));
  }

  const lateral = { lateralMethod: 'envelope', head: '', headRotationStiffness: '2500,5', stickUp: '1,5',
    pileStiffness: '0,35', Ec: '' };
  const soil = { layers: [layer('0', 'soft clay', '8', '', '7', '', 'soft-clay'),
    layer('6', 'stiff clay', '25', '150', '', '', 'linear', '25000,5')], waterTable: '2' };
  const saved = call('korven_save', { sep: ',', texts: TEXTS, soil, lateral });
  assert.equal(saved.ok, true, saved.error);
  for (const stored of ['"stickUp": "1.5"', '"pileStiffness": "0.35"', '"headRotationStiffness": "2500.5"',
    '"py": "linear"', '"k": "25000.5"', '"version": 3']) {
    assert.ok(saved.bytes.includes(stored), stored);
  }
  const comma = open(saved.bytes, ',');
  assert.equal(comma.ok, true, comma.error);
  assert.deepEqual(comma.lateral, lateral);
  assert.deepEqual(comma.soil, soil);
  const point = open(saved.bytes, '.');
  assert.deepEqual(point.lateral, { ...lateral, headRotationStiffness: '2500.5', stickUp: '1.5', pileStiffness: '0.35' });
  assert.equal(point.soil.layers[1].k, '25000.5');
  // A setting that cannot be saved as typed is refused, naming it.
  const refused = call('korven_save', { sep: ',', texts: TEXTS, lateral: { Ec: '3e4 MPa' } });
  assert.equal(refused.ok, false);
  assert.equal(refused.error, 'Ec(MPa): "3e4 MPa" is not a number; a number field is saved as a number or empty');
});
