// The official MCP clients against a server over stdio: the v1 SDK on every
// handshake revision, the v2 client on the handshake-free revision, and the
// process itself on its standard streams.
//
//   node --test real_clients.test.mjs            (MCP_SERVER=<server program>)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { once } from 'node:events';

import { Client as ClientV1 } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport as StdioV1 } from '@modelcontextprotocol/sdk/client/stdio.js';
import { ListRootsRequestSchema } from '@modelcontextprotocol/sdk/types.js';
import { Client as ClientV2 } from '@modelcontextprotocol/client';
import { StdioClientTransport as StdioV2 } from '@modelcontextprotocol/client/stdio';

const server = process.env.MCP_SERVER;
assert.ok(server, 'MCP_SERVER names the server program');

const ROOTS = [{ uri: 'file:///w', name: 'w' }, { uri: 'file:///x/y' }];
const ROOTS_TEXT = 'gyökerek: file:///w (w) file:///x/y; állapot: állapot-1';

// A transport that records every message both ways and can ask for another
// protocol revision in initialize than the client's own.
function recording(Base, askVersion) {
  return class extends Base {
    sent = [];
    received = [];
    async send(message, options) {
      if (askVersion && message.method === 'initialize') {
        message = { ...message, params: { ...message.params, protocolVersion: askVersion } };
      }
      this.sent.push(message);
      return super.send(message, options);
    }
    constructor(...args) {
      super(...args);
      // The base class may hold onmessage as an own field: replace it with a recording one.
      let handler;
      Object.defineProperty(this, 'onmessage', {
        configurable: true,
        get: () => handler && ((message, extra) => {
          this.received.push(message);
          return handler(message, extra);
        }),
        set: (h) => { handler = h; },
      });
    }
  };
}

async function connectV1({ version, capabilities = {} } = {}) {
  const Transport = recording(StdioV1, version);
  const transport = new Transport({ command: server, stderr: 'ignore' });
  const client = new ClientV1({ name: 'v1-test', version: '1.0.0' }, { capabilities });
  if (capabilities.roots) client.setRequestHandler(ListRootsRequestSchema, async () => ({ roots: ROOTS }));
  await client.connect(transport);
  return { client, transport };
}

async function connectV2({ capabilities = {} } = {}) {
  const Transport = recording(StdioV2);
  const transport = new Transport({ command: server, stderr: 'ignore' });
  const client = new ClientV2({ name: 'v2-test', version: '1.0.0' },
                              { capabilities, versionNegotiation: { mode: 'auto' } });
  if (capabilities.roots) client.setRequestHandler('roots/list', async () => ({ roots: ROOTS }));
  await client.connect(transport);
  return { client, transport };
}

function initializeAnswer(transport) {
  const ask = transport.sent.find((m) => m.method === 'initialize');
  return transport.received.find((m) => m.id === ask.id).result;
}

// Starts a slow call, shows that another request is answered meanwhile,
// cancels it, and checks that nothing ever arrives for its id.
async function cancelSlowCall(client, transport, startSlow, concurrentRequest) {
  const abort = new AbortController();
  const slow = startSlow({ name: 'slow', arguments: { ms: 20000 } }, abort.signal);
  const slowCatch = slow.catch((e) => e);
  const started = Date.now();
  await concurrentRequest();
  assert.ok(Date.now() - started < 5000, 'answered while the slow call runs');
  const slowId = transport.sent.find((m) => m.method === 'tools/call' && m.params.name === 'slow').id;
  abort.abort('elég');
  assert.ok((await slowCatch) instanceof Error, 'the aborted call rejects');
  const cancel = transport.sent.find((m) => m.method === 'notifications/cancelled');
  assert.equal(cancel.params.requestId, slowId);
  // The handler returns at once when cancelled; give its answer, were there one, time to arrive.
  await new Promise((r) => setTimeout(r, 300));
  await client.listTools();
  assert.equal(transport.received.filter((m) => m.id === slowId).length, 0, 'nothing for the cancelled id');
}

for (const version of ['2024-11-05', '2025-03-26', '2025-06-18', '2025-11-25']) {
  test(`v1 client initialises on ${version}, lists and calls`, async () => {
    const { client, transport } = await connectV1({ version });
    try {
      const answer = initializeAnswer(transport);
      assert.equal(answer.protocolVersion, version);
      assert.deepEqual(answer.capabilities, { tools: { listChanged: true } });
      assert.equal(client.getServerVersion().name, 'mcp-test-server');
      assert.equal(client.getInstructions(), 'Tesztszerver: a keretrendszer próbájához.');
      const { tools } = await client.listTools();
      assert.equal(tools.length, 7);
      const result = await client.callTool({ name: 'echo', arguments: { text: `szia ${version}` } });
      assert.deepEqual(result.content, [{ type: 'text', text: `szia ${version}` }]);
      assert.equal(result.isError, false);
      await client.ping();
    } finally {
      await client.close();
    }
  });
}

test('v1 client: catalogue as parsed, error result, unknown tool', async () => {
  const { client } = await connectV1();
  try {
    const info = client.getServerVersion();
    assert.equal(info.title, 'Tesztszerver');
    assert.deepEqual(info.icons[0].sizes, ['any']);
    const { tools } = await client.listTools();
    const echo = tools.find((t) => t.name === 'echo');
    assert.deepEqual(Object.keys(echo.inputSchema.properties), ['text', 'extra', 'a']);
    assert.deepEqual(echo.inputSchema.required, ['text', 'a']);
    assert.deepEqual(echo.annotations,
                     { readOnlyHint: true, destructiveHint: false, idempotentHint: true, openWorldHint: false });
    assert.equal(echo.title, 'Visszhang');
    const failed = await client.callTool({ name: 'fail', arguments: { text: 'baj' } });
    assert.equal(failed.isError, true);
    assert.equal(failed.content[0].text, 'hiba: baj');
    await assert.rejects(client.callTool({ name: 'nincs_ilyen', arguments: {} }), (e) => e.code === -32602);
  } finally {
    await client.close();
  }
});

test('v1 client: ping during a slow call, then cancelling it', async () => {
  const { client, transport } = await connectV1();
  try {
    await cancelSlowCall(client, transport, (params, signal) => client.callTool(params, undefined, { signal }),
                         () => client.ping());
  } finally {
    await client.close();
  }
});

test('v1 client: the server asks for roots and uses the answer; roots changes reach the handler', async () => {
  const { client, transport } = await connectV1({ capabilities: { roots: { listChanged: true } } });
  try {
    const result = await client.callTool({ name: 'needs_roots', arguments: {} });
    assert.equal(result.content[0].text, ROOTS_TEXT);
    const asks = transport.received.filter((m) => m.method === 'roots/list');
    assert.equal(asks.length, 1);
    await client.sendRootsListChanged();
    const count = await client.callTool({ name: 'roots_changed', arguments: {} });
    assert.equal(count.content[0].text, '1');
  } finally {
    await client.close();
  }
});

test('v2 client discovers the modern revision, lists and calls', async () => {
  const { client, transport } = await connectV2();
  try {
    assert.equal(client.getNegotiatedProtocolVersion(), '2026-07-28');
    assert.equal(transport.sent[0].method, 'server/discover');
    assert.ok(!transport.sent.some((m) => m.method === 'initialize'), 'no handshake');
    assert.equal(client.getServerVersion().name, 'mcp-test-server');
    assert.equal(client.getInstructions(), 'Tesztszerver: a keretrendszer próbájához.');
    const { tools } = await client.listTools();
    assert.deepEqual(Object.keys(tools.find((t) => t.name === 'echo').inputSchema.properties), ['text', 'extra', 'a']);
    const ok = await client.callTool({ name: 'echo', arguments: { text: 'modern' } });
    assert.deepEqual(ok.content, [{ type: 'text', text: 'modern' }]);
    const failed = await client.callTool({ name: 'fail', arguments: { text: 'baj' } });
    assert.equal(failed.isError, true);
    await assert.rejects(client.callTool({ name: 'nincs_ilyen', arguments: {} }), (e) => e.code === -32602);
    for (const m of transport.received) {
      if ('result' in m) assert.ok(m.result.resultType, `resultType in ${JSON.stringify(m)}`);
      assert.ok(!('method' in m && 'id' in m), 'no request from the server on the modern wire');
    }
  } finally {
    await client.close();
  }
});

test('v2 client: input required, fulfilled by the client and retried', async () => {
  const { client, transport } = await connectV2({ capabilities: { roots: {} } });
  try {
    const result = await client.callTool({ name: 'needs_roots', arguments: {} });
    assert.equal(result.content[0].text, ROOTS_TEXT);
    const calls = transport.sent.filter((m) => m.method === 'tools/call');
    assert.equal(calls.length, 2);
    assert.notEqual(calls[0].id, calls[1].id);
    // The client echoes the server's own opaque state; the handler's state
    // ('állapot-1' in ROOTS_TEXT) stays inside the server.
    assert.match(calls[1].params.requestState, /^[0-9a-f]{32}$/);
  } finally {
    await client.close();
  }
});

test('v2 client: a slow call, another call meanwhile, then cancelling it', async () => {
  const { client, transport } = await connectV2();
  try {
    await cancelSlowCall(client, transport, (params, signal) => client.callTool(params, { signal }), async () => {
      const meanwhile = await client.callTool({ name: 'echo', arguments: { text: 'közben' } });
      assert.equal(meanwhile.content[0].text, 'közben');
    });
  } finally {
    await client.close();
  }
});

// The process: only protocol lines on stdout, and a prompt exit with 0 when
// its input ends while a call and a roots request are still waiting.
test('the server process exits with 0 at the end of input, also with work pending', async () => {
  const child = spawn(server, [], { stdio: ['pipe', 'pipe', 'pipe'] });
  let stdout = '';
  let stderr = '';
  child.stdout.on('data', (d) => { stdout += d; });
  child.stderr.on('data', (d) => { stderr += d; });
  const send = (m) => child.stdin.write(JSON.stringify(m) + '\n');
  const waitFor = async (pred) => {
    for (let i = 0; i < 500 && !stdout.split('\n').some((l) => l && pred(JSON.parse(l))); i++) {
      await new Promise((r) => setTimeout(r, 10));
    }
  };
  send({ jsonrpc: '2.0', id: 0, method: 'initialize',
         params: { protocolVersion: '2025-11-25', capabilities: { roots: {} }, clientInfo: { name: 'raw', version: '1' } } });
  send({ jsonrpc: '2.0', method: 'notifications/initialized' });
  send({ jsonrpc: '2.0', id: 1, method: 'tools/call', params: { name: 'slow', arguments: { ms: 60000 } } });
  send({ jsonrpc: '2.0', id: 2, method: 'tools/call', params: { name: 'needs_roots', arguments: {} } });
  await waitFor((m) => m.method === 'roots/list');
  const started = Date.now();
  child.stdin.end();
  const [code] = await once(child, 'exit');
  assert.equal(code, 0);
  assert.ok(Date.now() - started < 5000, `exited after ${Date.now() - started} ms`);
  assert.ok(stdout.endsWith('\n'));
  for (const line of stdout.slice(0, -1).split('\n')) {
    const m = JSON.parse(line);
    assert.equal(m.jsonrpc, '2.0');
    assert.equal(line, JSON.stringify(m), 'one compact message per line');
  }
  assert.match(stderr, /mcp-test-server: indul/);
});
