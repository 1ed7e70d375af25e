// The Brixel extension: starts `brixel-pack --lsp` for the .brx code and the
// settings files (.ini) of Brixel projects. The language server finds each
// file's project (the folder with game.ini) by itself.
const vscode = require('vscode');
const { LanguageClient } = require('vscode-languageclient/node');

// The settings files a project holds: game.ini and its kin beside it, and one
// .ini per resource in the resource folders.
const settingsFiles =
  '**/{game,included,resources}.ini';
const resourceFiles =
  '**/{sprites,backgrounds,sounds,fonts,paths,scripts,objects,timelines,triggers,rooms,extensions}/*.ini';

let client;

function activate(context) {
  const command = vscode.workspace.getConfiguration('brixel').get('packPath', 'brixel-pack');
  client = new LanguageClient(
    'brixel',
    'Brixel',
    { command, args: ['--lsp'] },
    {
      documentSelector: [
        { scheme: 'file', language: 'brx' },
        { scheme: 'file', pattern: settingsFiles },
        { scheme: 'file', pattern: resourceFiles },
      ],
    },
  );
  client.start();
  context.subscriptions.push({ dispose: () => client.stop() });
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
