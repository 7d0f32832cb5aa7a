// A small generic Model Context Protocol server over standard input and output.
//
// It speaks the handshake revisions 2024-11-05 to 2025-11-25 (initialize,
// ping, batches on 2025-03-26) and 2026-07-28 (server/discover, _meta on
// every request) in one process; serves tools/list and tools/call with calls
// running concurrently on a few worker threads; honours cancellation; and
// fulfils a handler's input requests (the client's roots) itself on the older
// revisions, while the newer one hands them to the client with a one-time
// request state. Either way a handler sees only answers to requests the
// server itself made.
#pragma once

#include "mcp/call.h"
#include "mcp/line_io.h"
#include "mcp/protocol.h"
#include "mcp/server.h"
#include "mcp/types.h"
