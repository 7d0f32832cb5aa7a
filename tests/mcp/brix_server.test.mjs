// `brix mcp` driven by the official MCP clients: the catalogue as the clients
// parse it, reads with secrets masked, a write inside the root, refusals
// outside it, and a dry run's diff.
//
//   node --test brix_server.test.mjs            (BRIX=<the brix program>)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, writeFileSync, readFileSync, realpathSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { Client as ClientV1 } from '@modelcontextprotocol/sdk/client/index.js';
import { ListRootsRequestSchema } from '@modelcontextprotocol/sdk/types.js';
import { StdioClientTransport as StdioV1 } from '@modelcontextprotocol/sdk/client/stdio.js';
import { Client as ClientV2 } from '@modelcontextprotocol/client';
import { StdioClientTransport as StdioV2 } from '@modelcontextprotocol/client/stdio';

const brix = process.env.BRIX;
assert.ok(brix, 'BRIX names the brix program');

function workspace() {
  return { base: realpathSync(mkdtempSync(join(tmpdir(), 'brix-mcp-'))) };
}

// A client of either generation; with folders it declares the roots
// capability and answers every request for them, counting the requests.
async function connect(kind, args, folders) {
  const capabilities = folders ? { roots: {} } : {};
  const asked = { count: 0 };
  const answer = async () => {
    asked.count++;
    return { roots: folders.map((f) => ({ uri: `file://${f}`, name: 'projekt' })) };
  };
  let client;
  if (kind === 'v1') {
    client = new ClientV1({ name: 'brix-v1', version: '1.0.0' }, { capabilities });
    if (folders) client.setRequestHandler(ListRootsRequestSchema, answer);
    await client.connect(new StdioV1({ command: brix, args: ['mcp', ...args], stderr: 'ignore' }));
  } else {
    client = new ClientV2({ name: 'brix-v2', version: '1.0.0' },
                          { capabilities, versionNegotiation: { mode: 'auto' } });
    if (folders) client.setRequestHandler('roots/list', answer);
    await client.connect(new StdioV2({ command: brix, args: ['mcp', ...args], stderr: 'ignore' }));
  }
  client.asked = asked;
  return client;
}

const text = (result) => result.content[0].text;

for (const kind of ['v1', 'v2']) {
  test(`${kind} client: catalogue, masked reads, a write in the root, refusals`, async () => {
    const { base } = workspace();
    const root = join(base, 'r');
    mkdirSync(root);
    const file = join(root, 'app.yaml');
    writeFileSync(file, '# beállítások\ndb:\n  password: s3cr3t-pw\n  host: db.local\nport: 8080\n');
    const elsewhere = join(base, 'elsewhere.yaml');
    writeFileSync(elsewhere, 'port: 1\n');

    const client = await connect(kind, ['--root', root, '--no-client-roots']);
    try {
      const { tools } = await client.listTools();
      assert.deepEqual(tools.map((t) => t.name),
        ['list', 'get', 'set', 'unset', 'append', 'insert', 'yaml_list', 'yaml_get', 'yaml_set', 'yaml_unset']);
      const insert = tools.find((t) => t.name === 'insert');
      assert.deepEqual(insert.inputSchema.required, ['file', 'key', 'index', 'value']);
      assert.equal(insert.annotations.idempotentHint, false);
      assert.equal(insert.annotations.openWorldHint, false);
      assert.equal(tools.find((t) => t.name === 'get').annotations.readOnlyHint, true);

      const listed = await client.callTool({ name: 'list', arguments: { file } });
      assert.equal(listed.isError, false);
      assert.match(text(listed), /db\.password\s+\*\*\*/);
      assert.doesNotMatch(text(listed), /s3cr3t/);

      const secret = await client.callTool({ name: 'get', arguments: { file, key: 'password' } });
      assert.equal(text(secret), 'db.password = *** (3. sor, !!str)');

      const dry = await client.callTool({ name: 'set', arguments: { file, key: 'port', value: 9090, dry_run: true } });
      assert.equal(text(dry), 'port: 8080 → 9090 (5. sor) – próba, nem írtam ki\n-5: port: 8080\n+5: port: 9090\n');

      const done = await client.callTool({ name: 'set', arguments: { file, key: 'port', value: 9090 } });
      assert.equal(done.isError, false, text(done));
      assert.equal(text(done), 'port: 8080 → 9090 (5. sor)');
      assert.equal(readFileSync(file, 'utf8'), '# beállítások\ndb:\n  password: s3cr3t-pw\n  host: db.local\nport: 9090\n');

      const hidden = await client.callTool({ name: 'set', arguments: { file, key: 'db.password', value: 'új' } });
      assert.equal(hidden.isError, false, text(hidden));
      assert.doesNotMatch(text(hidden), /s3cr3t|új/);

      const refused = await client.callTool({ name: 'set', arguments: { file: elsewhere, key: 'port', value: 2 } });
      assert.equal(refused.isError, true);
      assert.match(text(refused), /nincs az írási gyökerek alatt/);
      assert.equal(readFileSync(elsewhere, 'utf8'), 'port: 1\n');

      const badArgs = await client.callTool({ name: 'insert', arguments: { file, key: 'x', value: 'y', index: -1 } });
      assert.equal(badArgs.isError, true);
      assert.match(text(badArgs), /^az index paraméter nemnegatív egész szám legyen/);
    } finally {
      await client.close();
    }
  });
}

for (const kind of ['v1', 'v2']) {
  test(`${kind} client: its folders become write roots after one round trip`, async () => {
    const { base } = workspace();
    const project = join(base, 'projekt');
    mkdirSync(project);
    const file = join(project, 'app.json');
    writeFileSync(file, '{\n  "port": 1\n}\n');
    const outside = join(base, 'kint.json');
    writeFileSync(outside, '{"port": 1}\n');

    const client = await connect(kind, [], [project]);
    try {
      const done = await client.callTool({ name: 'set', arguments: { file, key: 'port', value: 2 } });
      assert.equal(done.isError, false, text(done));
      assert.equal(readFileSync(file, 'utf8'), '{\n  "port": 2\n}\n');
      assert.equal(client.asked.count, 1);

      // Refused again within five seconds: no second ask, the policy error at once.
      const refused = await client.callTool({ name: 'set', arguments: { file: outside, key: 'port', value: 2 } });
      assert.equal(refused.isError, true);
      assert.match(text(refused), /nincs az írási gyökerek alatt: a klienstől: /);
      assert.equal(client.asked.count, 1);
      assert.equal(readFileSync(outside, 'utf8'), '{"port": 1}\n');
    } finally {
      await client.close();
    }
  });

  test(`${kind} client without the roots capability is never asked`, async () => {
    const { base } = workspace();
    const file = join(base, 'app.json');
    writeFileSync(file, '{"port": 1}\n');
    const client = await connect(kind, [], null);
    try {
      // Were it asked, the client could not answer and the call would fail as a protocol error.
      const refused = await client.callTool({ name: 'set', arguments: { file, key: 'port', value: 2 } });
      assert.equal(refused.isError, true);
      assert.match(text(refused), /^írás nem engedélyezett: nincs írási gyökér/);
    } finally {
      await client.close();
    }
  });
}
