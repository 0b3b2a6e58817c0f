#!/usr/bin/env bash
# A get writes nothing, so it is answered where nothing can be written: the database's folder
# closed to the service's user after the last writer removed the -wal and -shm files, as a
# full disk leaves a reader too. The program runs as the CGI program a web server starts.
# Usage: service_get_without_writes.sh
source "$(dirname "$0")/lib.sh"
fail() { echo "$*" >&2; exit 1; }
[ -x "$service_program" ] || fail "TOLVANE_SERVICE names no program: '$service_program'"

service_db="$work/db/records.db"
mkdir -p "$work/db"
chmod 755 "$work"
# A copy where the service's user may run it: the build tree may lie where it cannot enter.
cp "$service_program" "$work/tolvane-service"
service_program=$work/tolvane-service
# The web server's user, who may read the database and write nothing beside it: root writes
# any folder, so as root the requests run as nobody.
as_server=()
[ "$(id -u)" != 0 ] || as_server=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
request() {
  local query=$1
  shift
  "$@" env -i GATEWAY_INTERFACE=CGI/1.1 REQUEST_METHOD=GET "QUERY_STRING=$query" \
    REMOTE_ADDR=192.0.2.7 "TOLVANE_SERVICE_DB=$service_db" "$service_program" 2>"$work/stderr"
}

request set=alice | grep -q '^Status: 200 ' || fail "the first set failed: $(cat "$work/stderr")"
# A last writer that checkpoints on its close removes both files.
sqlite3 "$service_db" 'PRAGMA wal_checkpoint(TRUNCATE);' >/dev/null
[ ! -e "$service_db-wal" ] && [ ! -e "$service_db-shm" ] || fail "the -wal or -shm file stayed"
chmod 644 "$service_db"
[ "$(id -u)" = 0 ] || chmod 555 "$work/db"

# The folder really takes no write: a set fails and says why.
reply=$(request set=alice "${as_server[@]}") || true
[[ "$reply" == "Status: 500 "* ]] || fail "a set where nothing can be written answered: $reply"
reply=$(request get=alice "${as_server[@]}") || fail "get: $(cat "$work/stderr")"
[[ "$reply" == "Status: 200 "*$'\r\n\r\n192.0.2.7,'* ]] ||
  fail "a get where nothing can be written answered: $reply $(cat "$work/stderr")"
reply=$(request get=nobody "${as_server[@]}") || fail "get: $(cat "$work/stderr")"
[[ "$reply" == "Status: 404 "* ]] || fail "a get of an unknown name answered: $reply"
[ "$(ls "$work/db")" = records.db ] || fail "a get left files: $(ls "$work/db")"
chmod 755 "$work/db"
echo "a get where nothing can be written: ok"
