#!/usr/bin/env bash
# Serves the built site (build/web/site, or the folder given) on this machine
# with nginx and the repository's configuration (web/serve/nginx.conf.in):
# gzip and an ordinary cache lifetime, as a static host serves it. The
# service worker runs on localhost, so the page works offline after a visit.
#   scripts/serve.sh [SITE] [PORT]     PORT is 8080 unless given
set -euo pipefail
cd "$(dirname "$0")/.."

site=$(realpath "${1:-build/web/site}")
port=${2:-8080}
[[ -s "$site/index.html" ]] || { echo "serve.sh: $site has no index.html: run cmake --workflow --preset web" >&2; exit 1; }
[[ "$port" =~ ^[0-9]+$ ]] || { echo "serve.sh: the port must be a number, not $port" >&2; exit 2; }
nginx=$(command -v nginx || echo /usr/sbin/nginx)
[[ -x "$nginx" ]] || { echo "serve.sh: nginx is missing: run scripts/install-deps.sh --test" >&2; exit 1; }

prefix=$(mktemp -d)
nginx_pid=
stop() {
    [[ -z "$nginx_pid" ]] || kill -QUIT "$nginx_pid" 2>/dev/null || true
    wait
    rm -rf "$prefix"
}
trap stop EXIT
trap 'exit 0' INT TERM
sed -e "s|@PREFIX@|$prefix|g" -e "s|@ROOT@|$site|g" -e "s|@PORT@|$port|g" web/serve/nginx.conf.in >"$prefix/nginx.conf"
echo "Serving $site on http://localhost:$port/ (Ctrl+C ends it)"
"$nginx" -e stderr -p "$prefix" -c "$prefix/nginx.conf" &
nginx_pid=$!
wait "$nginx_pid"
