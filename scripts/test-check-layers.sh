#!/usr/bin/env bash
# Tests scripts/check-layers.sh on a small tree of its own: the allowed
# includes pass, and each kind of wrong include is reported, and only those.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
put() { mkdir -p "$(dirname "$tree/$1")"; printf '%s\n' "${@:2}" >"$tree/$1"; }

put common/errs/error.cpp '#include <string>' '#include "errs/error.h"' '#include "unicode/utf8.h"' '#include "local.h"'
put common/platform/fs_posix.cpp '#include <sys/stat.h>' '#include "errs/errs.h"'
put common/jsonsplice/reader.cpp '#include <nlohmann/json.hpp>' '#include "editkit/splice.h"' \
  '#include "platform/fs.h"'
put common/mcp/session.cpp '#include <unistd.h>' '#include "jsonsplice/jsonsplice.h"'
put internal/edit/write.h '#include "filestore/filestore.h"' '#include "ops/ops.h"' '#include "nowhere/x.h"'
put cmd/brix/main.cpp '#include "ops/ops.h"' '#include "clientreg/parancs.h"' '#include "edit/edit.h"'
put tools/gen/gen.cpp '#include "errs/errs.h"'
put unknown/x/x.cpp '#include "errs/errs.h"'

want='cmd/brix/main.cpp:3: cmd/brix may never include internal/edit ("edit/edit.h")
common/jsonsplice/reader.cpp:3: common/jsonsplice may never include common/platform ("platform/fs.h")
common/mcp/session.cpp:1: common/mcp may not include the system header <unistd.h> (only the platform module may)
common/mcp/session.cpp:2: common/mcp may not include common/jsonsplice, on its own floor ("jsonsplice/jsonsplice.h")
internal/edit/write.h:2: internal/edit may not include internal/ops, a higher layer ("ops/ops.h")
internal/edit/write.h:3: "nowhere/x.h": nowhere/ is no module of the layer table'
set +e
got=$("$here/check-layers.sh" "$here/../cmake/layers.txt" "$tree" | grep -v 'break the layer table' | sort)
rc=${PIPESTATUS[0]}
set -e
if [[ $rc -ne 1 || "$got" != "$want" ]]; then
  echo "check-layers.sh answered (exit $rc):"
  echo "$got"
  echo "expected (exit 1):"
  echo "$want"
  exit 1
fi
"$here/check-layers.sh" >/dev/null
echo "check-layers.sh: catches wrong includes, and the tree holds"
