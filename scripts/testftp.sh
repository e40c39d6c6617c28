#!/usr/bin/env bash
# A private FTP server (ProFTPD) for tests, listening on 127.0.0.1 only, with one user of its
# own whose files are the folder DIR/root.
#
#   scripts/testftp.sh start DIR PORT USER PASSWORD   set the folder up, start the server, wait
#                                                     until it answers; prints nothing on success
#   scripts/testftp.sh stop DIR                       end the server of that folder
#   scripts/testftp.sh freeport                       print a loopback TCP port nobody listens on
#
# The server reads only the configuration it is given here (users from a file in DIR, no system
# accounts); passive data ports are PORT+1 .. PORT+20. Started as root it works as "nobody".
set -euo pipefail
PATH="$PATH:/usr/sbin:/sbin"
here=$(cd "$(dirname "$0")" && pwd)

usage() {
    echo "usage: $0 start DIR PORT USER PASSWORD | stop DIR | freeport" >&2
    exit 2
}
die() {
    echo "testftp.sh: $*" >&2
    exit 1
}

server_pid() {
    local d=$1 pid
    [ -f "$d/proftpd.pid" ] || return 1
    pid=$(cat "$d/proftpd.pid" 2>/dev/null) || return 1
    [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || return 1
    printf '%s\n' "$pid"
}

cmd_start() {
    [ $# -eq 4 ] || usage
    local d=$1 port=$2 user=$3 pass=$4
    case "$port" in '' | *[!0-9]*) die "port must be a number: $port" ;; esac
    command -v proftpd >/dev/null || die "proftpd is not installed (scripts/install-deps)"
    mkdir -p "$d/root"
    d=$(cd "$d" && pwd)
    server_pid "$d" >/dev/null && die "a server already runs on $d"
    local uid gid runas=()
    if [ "$(id -u)" -eq 0 ]; then
        uid=$(id -u nobody) gid=$(id -g nobody)
        runas=("User nobody" "Group $(id -gn nobody)")
        # The server works as that user: every folder on the way must let it pass.
        local p=$d
        while [ "$p" != "/" ]; do chmod o+x "$p" 2>/dev/null || true; p=$(dirname "$p"); done
        chown "$uid:$gid" "$d/root"
    else
        uid=$(id -u) gid=$(id -g)
    fi
    chmod 755 "$d/root"
    # The users of this server only (the file must not be readable by others).
    (
        umask 077
        printf '%s:%s:%s:%s::%s:/bin/false\n' "$user" "$(openssl passwd -6 -stdin <<<"$pass")" "$uid" "$gid" \
            "$d/root" >"$d/ftpd.passwd"
        printf '%s:x:%s:\n' "ftp" "$gid" >"$d/ftpd.group"
    )
    {
        echo "ServerType standalone"
        echo "ServerName \"vorna-test\""
        echo "Port $port"
        echo "DefaultAddress 127.0.0.1"
        echo "SocketBindTight on"
        echo "UseIPv6 off"
        printf '%s\n' "${runas[@]}"
        echo "PidFile $d/proftpd.pid"
        echo "ScoreboardFile $d/proftpd.scoreboard"
        echo "DelayTable none"
        echo "WtmpLog off"
        echo "UseReverseDNS off"
        echo "AuthOrder mod_auth_file.c"
        echo "AuthUserFile $d/ftpd.passwd"
        echo "AuthGroupFile $d/ftpd.group"
        echo "RequireValidShell off"
        echo "DefaultRoot ~"
        echo "PassivePorts $((port + 1)) $((port + 20))"
        echo "SystemLog $d/proftpd.log"
        echo "TransferLog $d/xfer.log"
        echo "MaxInstances 50"
    } >"$d/proftpd.conf"
    rm -f "$d/proftpd.pid"
    echo ok >"$d/root/.testftp"
    chmod 644 "$d/root/.testftp"
    # setsid: the server does not belong to the caller's process group or terminal.
    (
        ulimit -n 1024
        exec setsid proftpd -n -q -c "$d/proftpd.conf" </dev/null >"$d/proftpd.out" 2>&1
    ) &
    local spid=$! i
    for i in $(seq 1 200); do
        if curl -s --max-time 2 -u "$user:$pass" "ftp://127.0.0.1:$port/.testftp" -o /dev/null; then
            printf '%s\n' "$port" >"$d/port"
            return 0
        fi
        kill -0 "$spid" 2>/dev/null || {
            cat "$d/proftpd.out" >&2
            die "the server ended during start (port $port in use?)"
        }
        sleep 0.05
    done
    kill "$spid" 2>/dev/null || true
    cat "$d/proftpd.out" >&2
    die "the server did not answer within 10 s"
}

cmd_stop() {
    [ $# -eq 1 ] || usage
    local d=$1 pid i
    [ -d "$d" ] || return 0
    d=$(cd "$d" && pwd)
    pid=$(server_pid "$d") || return 0
    # The server leads its own process group (setsid): its sessions end with it.
    kill -TERM -- "-$pid" 2>/dev/null || kill -TERM "$pid" 2>/dev/null || return 0
    for i in $(seq 1 100); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.05
    done
    kill -KILL -- "-$pid" 2>/dev/null || kill -KILL "$pid" 2>/dev/null || true
}

[ $# -ge 1 ] || usage
c=$1
shift
case "$c" in
start) cmd_start "$@" ;;
stop) cmd_stop "$@" ;;
freeport) "$here/testdb.sh" freeport ;;
*) usage ;;
esac
