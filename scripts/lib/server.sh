# Shared parts of the test-server scripts (testdb.sh, testftp.sh, testmail.sh), sourced by them.
# The sourcing script sets server_name (its name in messages) and server_usage (its arguments
# for the usage line) first.

usage() {
    echo "usage: $0 $server_usage" >&2
    exit 2
}

die() {
    echo "$server_name: $*" >&2
    exit 1
}

# pid_in FILE: prints the process id written in FILE while that process runs.
pid_in() {
    local f=$1 pid
    [ -f "$f" ] || return 1
    pid=$(cat "$f" 2>/dev/null) || return 1
    [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || return 1
    printf '%s\n' "$pid"
}

port_in_use() {
    local p=$1
    if command -v ss >/dev/null 2>&1; then
        [ -n "$(ss -Htln "sport = :$p" 2>/dev/null)" ] && return 0
    fi
    # Something answers a connect on this port.
    (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null && return 0
    return 1
}

# Prints a loopback TCP port nobody listens on.
free_port() {
    local i p
    for i in $(seq 1 200); do
        p=$((20000 + (RANDOM * 32768 + RANDOM) % 40000))
        if ! port_in_use "$p"; then
            echo "$p"
            return 0
        fi
    done
    die "no free port found"
}

# running_server DIR: prints the process id of the server of folder DIR (the sourcing script's
# server_pid) while it runs; fails when the folder or its server is gone.
running_server() {
    local d=$1
    [ -d "$d" ] || return 1
    server_pid "$(cd "$d" && pwd)"
}

# stop_pid PID SECONDS [group]: SIGTERM to the process (with "group": to the process group it
# leads), then waits for its end. One still running after SECONDS gets SIGKILL and the call
# returns 1; a process already gone is fine.
stop_pid() {
    local pid=$1 tries=$(($2 * 20)) group=${3:-} i
    if [ "$group" = group ]; then
        kill -TERM -- "-$pid" 2>/dev/null || kill -TERM "$pid" 2>/dev/null || return 0
    else
        kill -TERM "$pid" 2>/dev/null || return 0
    fi
    for i in $(seq 1 "$tries"); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.05
    done
    if [ "$group" = group ]; then
        kill -KILL -- "-$pid" 2>/dev/null || kill -KILL "$pid" 2>/dev/null || true
    else
        kill -KILL "$pid" 2>/dev/null || true
    fi
    return 1
}
