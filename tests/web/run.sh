#!/usr/bin/env bash
# The browser tests: serves build/web/ (built by scripts/web) on a free port
# of 127.0.0.1 and runs tests/web/*.test.mjs against it in headless Chromium.
# The canvas in play and the measured figures land in build/web-test/.
set -euo pipefail
cd "$(dirname "$0")/../.."
[ -f build/web/index.html ] || { echo "web test: no page in build/web: run scripts/web first" >&2; exit 1; }
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)

port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
ZANDREL_SERVE_QUIET=1 scripts/web serve --port "$port" >build/web-serve.log 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/index.html', timeout=1)" 2>/dev/null && break
  kill -0 "$server" 2>/dev/null || { cat build/web-serve.log >&2; exit 1; }
  sleep 0.1
done

ZANDREL_WEB_URL="http://127.0.0.1:$port/" ZANDREL_WEB_OUT="$PWD/build/web-test" \
  node --test tests/web/*.test.mjs
