#!/usr/bin/env node
// What a game writes on its web page survives a reload: a small game, put on
// a page with brixel-pack --web, counts its plays in an INI file and in the
// registry, adds to its highscore table and keeps a saved game; the page is
// loaded twice in one browser profile (headless Chromium), and the second
// play must find all of them. The page's title is the room's caption.
//
// usage: reload.js --pack BRIXEL_PACK --web-runner DIR --work DIR
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const http = require('http');
const path = require('path');

const options = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const puppeteer = require(path.join(__dirname, '..', '..', 'tools', 'web', 'node_modules', 'puppeteer-core'));

function write(file, text) {
  fs.mkdirSync(path.dirname(file), {recursive: true});
  fs.writeFileSync(file, text);
}

async function main() {
  const work = path.resolve(options.work);
  fs.rmSync(work, {recursive: true, force: true});
  const project = path.join(work, 'counter');
  write(path.join(project, 'game.ini'), '[game]\nroom_order = room0\n');
  write(path.join(project, 'rooms', 'room0.ini'), 'caption = Counting Room\ncreation_code = @room0.brx\n');
  write(path.join(project, 'rooms', 'room0.brx'), [
    'ini_open("progress.ini");',
    'var plays; plays = ini_read_real("game", "plays", 0) + 1;',
    'ini_write_real("game", "plays", plays);',
    'ini_close();',
    'show_debug_message("plays " + string(plays));',
    'show_debug_message("saved game " + string(file_exists("slot.sav")));',
    'registry_write_real("visits", registry_read_real("visits") + 1);',
    'show_debug_message("visits " + string(registry_read_real("visits")));',
    'highscore_add("player", plays * 10);',
    'show_debug_message("best " + string(highscore_value(1)) + " of " + string(highscore_value(2)));',
    'game_save("slot.sav");',
    'game_end();',
  ].join('\n') + '\n');
  const site = path.join(work, 'site');
  const packed = childProcess.spawnSync(options.pack, ['--web', site, project, '--web-runner', options['web-runner']],
                                        {encoding: 'utf8'});
  if (packed.status !== 0) throw new Error('brixel-pack --web failed: ' + packed.stderr);

  const server = http.createServer((request, response) => {
    const file = path.join(site, decodeURIComponent(request.url.split('?')[0]));
    fs.readFile(file, (error, data) => {
      if (error) { response.writeHead(404); response.end(); return; }
      response.writeHead(200, {'Content-Type': file.endsWith('.wasm') ? 'application/wasm'
                                             : file.endsWith('.js') ? 'text/javascript' : 'text/html'});
      response.end(data);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const browser = await puppeteer.launch({
    executablePath: process.env.BRIXEL_CHROMIUM || '/usr/bin/chromium', headless: true,
    userDataDir: path.join(work, 'profile'),
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'],
  });
  const plays = [];
  try {
    for (let load = 0; load < 2; ++load) {
      const page = await browser.newPage();
      const lines = [];
      let finished;
      const done = new Promise((resolve) => { finished = resolve; });
      await page.exposeFunction('reloadOut', (text) => lines.push(text));
      await page.exposeFunction('reloadDone', (status) => finished(status));
      await page.evaluateOnNewDocument(() => {
        window.BRIXEL_RUN = {extra: ['--headless', '--fast'], stdout: (t) => window.reloadOut(t),
                             stderr: (t) => window.reloadOut(t), done: (s) => window.reloadDone(s)};
      });
      await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
      const title = await page.title();
      const status = await Promise.race([done, new Promise((r) => setTimeout(() => r('timeout'), 300000))]);
      await page.close();
      plays.push({status, lines, title});
    }
  } finally {
    await browser.close();
    server.close();
  }
  const want = [['plays 1', 'saved game 0', 'visits 1', 'best 10 of 0'],
                ['plays 2', 'saved game 1', 'visits 2', 'best 20 of 10']];
  let failed = false;
  plays.forEach((play, i) => {
    const got = play.lines.filter((l) => /^(plays|saved game|visits|best) /.test(l));
    if (play.status !== 0 || JSON.stringify(got) !== JSON.stringify(want[i]) || play.title !== 'Counting Room') {
      console.error(`load ${i + 1}: status ${play.status}, title "${play.title}", printed:\n  ` +
                    `${play.lines.join('\n  ')}\nwanted: ${want[i].join(', ')}, title "Counting Room"`);
      failed = true;
    }
  });
  if (!failed) console.log('the second load found the first one\'s INI file, saved game, registry and highscores');
  return failed ? 1 : 0;
}

main().then((status) => process.exit(status), (error) => {
  console.error(error.stack || String(error));
  process.exit(1);
});
