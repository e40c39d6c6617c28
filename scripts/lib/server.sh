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
        # Any socket on the port, listening or connected, keeps a server from binding it.
        [ -n "$(ss -Htan "sport = :$p" 2>/dev/null)" ] && return 0
    fi
    # Something answers a connect on this port.
    (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null && return 0
    return 1
}

# The ports the kernel gives outgoing connections: a server port taken from there can be
# occupied by any client in the meantime, or by a client connecting to the stopped server
# (a loopback connect whose source port equals its target port connects to itself). Servers
# therefore get ports below that range.
port_range() {
    local low=32768
    if [ -r /proc/sys/net/ipv4/ip_local_port_range ]; then
        read -r low _ </proc/sys/net/ipv4/ip_local_port_range || low=32768
    fi
    [ "$low" -gt 12000 ] 2>/dev/null || low=32768
    printf '%s %s\n' 10000 "$low"
}

# Prints a loopback TCP port nobody uses, outside the range of outgoing connections.
free_port() {
    local i p lo hi
    read -r lo hi < <(port_range)
    for i in $(seq 1 200); do
        p=$((lo + (RANDOM * 32768 + RANDOM) % (hi - lo)))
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
