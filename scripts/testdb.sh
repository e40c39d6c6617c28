#!/usr/bin/env bash
# A private MariaDB server for tests and local runs, listening on 127.0.0.1 only.
#
#   scripts/testdb.sh start DATADIR PORT   create the data folder when it is new, start the server,
#                                          wait until it answers; prints nothing on success
#   scripts/testdb.sh stop DATADIR         shut the server of that folder down and wait for its end
#   scripts/testdb.sh freeport             print a loopback TCP port nobody listens on
#
# The server reads no option files (--no-defaults); root logs in without a password over the
# socket in the data folder and over 127.0.0.1. Works as root and as a normal user.
set -euo pipefail
# The server programs live in sbin, which a normal user's PATH may lack.
PATH="$PATH:/usr/sbin:/sbin"
server_name=testdb.sh
server_usage="start DATADIR PORT | stop DATADIR | freeport"
. "$(cd "$(dirname "$0")" && pwd)/lib/server.sh"

# The Unix socket path is limited to about 107 bytes; a deep data folder gets its socket in /tmp.
socket_for() {
    local d=$1
    local s="$d/mysqld.sock"
    if [ ${#s} -gt 100 ]; then
        s="${TMPDIR:-/tmp}/vorna-db-$(printf '%s' "$d" | cksum | cut -d' ' -f1).sock"
    fi
    printf '%s\n' "$s"
}

server_pid() { pid_in "$1/mysqld.pid"; }

cmd_start() {
    [ $# -eq 2 ] || usage
    local d=$1 port=$2
    case "$port" in '' | *[!0-9]*) die "port must be a number: $port" ;; esac
    mkdir -p "$d"
    d=$(cd "$d" && pwd)
    local userarg=()
    if [ "$(id -u)" -eq 0 ]; then
        userarg=(--user="$(id -un)")
    fi
    if server_pid "$d" >/dev/null; then
        die "a server already runs on $d (pid $(server_pid "$d"))"
    fi
    # Temporary files of the server's own: a server that starts removes every "#sql*" file of its
    # temporary folder, which would pull the internal temporary tables from under another server
    # sharing /tmp (it crashes when it opens or drops one).
    local t="$d.tmp"
    mkdir -p "$t"
    if [ ! -d "$d/mysql" ]; then
        if ! mariadb-install-db --no-defaults --datadir="$d" --tmpdir="$t" "${userarg[@]}" \
            --auth-root-authentication-method=normal --skip-test-db --skip-name-resolve \
            >"$d/install.log" 2>&1; then
            cat "$d/install.log" >&2
            die "mariadb-install-db failed in $d"
        fi
    fi
    # The server reads and writes files only there (no SELECT ... INTO OUTFILE elsewhere).
    mkdir -p "$d/soubory"
    local sock
    sock=$(socket_for "$d")
    rm -f "$d/mysqld.pid"
    # setsid: the server does not belong to the caller's process group or terminal.
    setsid mariadbd --no-defaults --datadir="$d" --socket="$sock" --pid-file="$d/mysqld.pid" \
        --port="$port" --bind-address=127.0.0.1 "${userarg[@]}" --log-error="$d/err.log" \
        --tmpdir="$t" --innodb-buffer-pool-size=64M --skip-log-bin --max-allowed-packet=64M \
        --character-set-server=utf8mb4 --collation-server=utf8mb4_general_ci \
        --secure-file-priv="$d/soubory" \
        </dev/null >/dev/null 2>&1 &
    local spid=$!
    local i
    for i in $(seq 1 600); do
        if mariadb-admin --no-defaults --protocol=tcp -h127.0.0.1 -P"$port" -uroot \
            --connect-timeout=2 ping >/dev/null 2>&1; then
            printf '%s\n' "$port" >"$d/port"
            return 0
        fi
        if ! kill -0 "$spid" 2>/dev/null; then
            tail -n 20 "$d/err.log" >&2 2>/dev/null || true
            die "the server ended during start (port $port in use?)"
        fi
        sleep 0.05
    done
    kill "$spid" 2>/dev/null || true
    tail -n 20 "$d/err.log" >&2 2>/dev/null || true
    die "the server did not answer within 30 s"
}

cmd_stop() {
    [ $# -eq 1 ] || usage
    local pid
    pid=$(running_server "$1") || return 0
    # SIGTERM makes mariadbd shut down cleanly.
    stop_pid "$pid" 30 || die "the server (pid $pid) did not end within 30 s and was killed"
}

[ $# -ge 1 ] || usage
c=$1
shift
case "$c" in
start) cmd_start "$@" ;;
stop) cmd_stop "$@" ;;
freeport) [ $# -eq 0 ] || usage; free_port ;;
*) usage ;;
esac
