#!/usr/bin/env bash
# A private 3-node MariaDB Galera cluster for tests, every node on 127.0.0.1 only.
#
#   scripts/testgalera.sh start DIR        create the nodes' data folders when they are new, start node 1
#                                          as a new cluster and let nodes 2 and 3 join it; returns when all
#                                          three are synced. Writes DIR/env with VORNA_TEST_GALERA_PORTS
#                                          (the three client ports, comma-separated) and
#                                          VORNA_TEST_GALERA_DIR
#   scripts/testgalera.sh stop DIR         shut the nodes down and wait for their end
#   scripts/testgalera.sh kill DIR N       end node N at once (SIGKILL), as a crash would
#   scripts/testgalera.sh restart DIR N    start node N again (it rejoins the running cluster) and wait
#                                          until it is synced
#
# The nodes read no option files (--no-defaults) and run as the user "mysql" when started by root
# (the rsync state transfer of a joining node must write as the owner of the data folders). root logs
# in without a password over 127.0.0.1.
set -euo pipefail
PATH="$PATH:/usr/sbin:/sbin"
server_name=testgalera.sh
server_usage="start DIR | stop DIR | kill DIR N | restart DIR N"
. "$(cd "$(dirname "$0")" && pwd)/lib/server.sh"

provider=/usr/lib/galera/libgalera_smm.so
nodes="1 2 3"

server_pid() { pid_in "$1/mysqld.pid"; }

# The ports of DIR: client, group communication, incremental state transfer, state snapshot transfer
# of each node, one line per node ("N CLIENT GCOMM IST SST"), chosen once at the first start.
ports_file() { printf '%s\n' "$1/ports"; }

pick_ports() {
    local d=$1 n used="" p k
    : >"$(ports_file "$d")"
    for n in $nodes; do
        local line="$n"
        for k in 1 2 3 4; do
            while :; do
                p=$(free_port)
                case " $used " in *" $p "*) continue ;; esac
                break
            done
            used="$used $p"
            line="$line $p"
        done
        printf '%s\n' "$line" >>"$(ports_file "$d")"
    done
}

port_of() { awk -v n="$2" -v k="$3" '$1 == n { print $(k + 1) }' "$(ports_file "$1")"; }

cluster_address() {
    local d=$1 n list=""
    for n in $nodes; do list="$list${list:+,}127.0.0.1:$(port_of "$d" "$n" 2)"; done
    printf 'gcomm://%s\n' "$list"
}

as_owner=()
owner_args=()
if [ "$(id -u)" -eq 0 ]; then
    as_owner=(runuser -u mysql --)
    owner_args=(--user=mysql)
fi

client() {
    local port=$1
    shift
    mariadb --no-defaults --protocol=tcp -h127.0.0.1 -P"$port" -uroot --connect-timeout=2 -N -B "$@"
}

state_of() { client "$1" -e "show status like 'wsrep_local_state_comment'" 2>/dev/null | awk '{ print $2 }'; }

# start_node DIR N [new]: starts the node in the background; with "new" it bootstraps the cluster.
start_node() {
    local d=$1 n=$2 new=${3:-} nd="$1/n$2"
    local port gport ist sst
    port=$(port_of "$d" "$n" 1)
    gport=$(port_of "$d" "$n" 2)
    ist=$(port_of "$d" "$n" 3)
    sst=$(port_of "$d" "$n" 4)
    # Temporary files of the node's own (see testdb.sh: a starting server clears its tmpdir).
    local t="$nd.tmp"
    mkdir -p "$nd" "$t"
    [ ${#as_owner[@]} -eq 0 ] || chown mysql:mysql "$t"
    if [ ! -d "$nd/mysql" ] && [ "$new" = new ]; then
        if ! mariadb-install-db --no-defaults --datadir="$nd" --tmpdir="$t" "${owner_args[@]}" \
            --auth-root-authentication-method=normal --skip-test-db --skip-name-resolve \
            >"$nd/install.log" 2>&1; then
            cat "$nd/install.log" >&2
            die "mariadb-install-db failed in $nd"
        fi
    fi
    [ ${#as_owner[@]} -eq 0 ] || chown -R mysql:mysql "$nd"
    rm -f "$nd/mysqld.pid"
    local bootstrap=()
    [ "$new" = new ] && bootstrap=(--wsrep-new-cluster)
    # A node that was killed keeps grastate.dat with safe_to_bootstrap 0; only node 1 bootstraps,
    # and only at the first start of the cluster, when it was the last to leave it cleanly.
    setsid "${as_owner[@]}" mariadbd --no-defaults --datadir="$nd" --socket="$nd/mysqld.sock" \
        --pid-file="$nd/mysqld.pid" --port="$port" --bind-address=127.0.0.1 --log-error="$nd/err.log" \
        --tmpdir="$t" --innodb-buffer-pool-size=64M --max-allowed-packet=64M \
        --character-set-server=utf8mb4 --collation-server=utf8mb4_general_ci \
        --binlog-format=ROW --default-storage-engine=InnoDB --innodb-autoinc-lock-mode=2 \
        --wsrep-on=ON --wsrep-provider="$provider" --wsrep-cluster-name="vorna-test-$(basename "$d")" \
        --wsrep-node-name="n$n" --wsrep-node-address="127.0.0.1:$gport" --wsrep-sst-method=rsync \
        --wsrep-sst-receive-address="127.0.0.1:$sst" \
        --wsrep-provider-options="base_port=$gport;gmcast.listen_addr=tcp://127.0.0.1:$gport;ist.recv_addr=127.0.0.1:$ist" \
        --wsrep-cluster-address="$(cluster_address "$d")" "${bootstrap[@]}" \
        </dev/null >/dev/null 2>&1 &
    # The server writes its pid file only after a state transfer; until then the starter stands for it.
    printf '%s\n' "$!" >"$nd/starter.pid"
}

# wait_synced DIR N SECONDS: waits until node N answers and reports itself synced.
wait_synced() {
    local d=$1 n=$2 tries=$(($3 * 10)) port i
    port=$(port_of "$d" "$n" 1)
    for i in $(seq 1 "$tries"); do
        [ "$(state_of "$port")" = Synced ] && return 0
        if ! server_pid "$d/n$n" >/dev/null && ! pid_in "$d/n$n/starter.pid" >/dev/null; then
            tail -n 30 "$d/n$n/err.log" >&2 2>/dev/null || true
            die "node $n ended during its start"
        fi
        sleep 0.1
    done
    tail -n 30 "$d/n$n/err.log" >&2 2>/dev/null || true
    die "node $n was not synced within $3 s"
}

write_env() {
    local d=$1 n list=""
    for n in $nodes; do list="$list${list:+,}$(port_of "$d" "$n" 1)"; done
    printf 'VORNA_TEST_GALERA_PORTS=%s\nVORNA_TEST_GALERA_DIR=%s\n' "$list" "$d" >"$d/env"
}

cmd_start() {
    [ $# -eq 1 ] || usage
    [ -x "$provider" ] || [ -f "$provider" ] || die "the Galera library $provider is missing (package galera-4)"
    local d=$1 n
    mkdir -p "$d"
    d=$(cd "$d" && pwd)
    for n in $nodes; do
        if server_pid "$d/n$n" >/dev/null; then die "node $n already runs in $d"; fi
    done
    [ -s "$(ports_file "$d")" ] || pick_ports "$d"
    # The nodes run as mysql: every folder above the data folders must be traversable.
    if [ ${#as_owner[@]} -ne 0 ]; then
        chmod o+x "$d"
        "${as_owner[@]}" test -x "$d" || die "the user mysql cannot enter $d (a folder above it lacks o+x)"
    fi
    start_node "$d" 1 new
    wait_synced "$d" 1 60
    for n in 2 3; do start_node "$d" "$n"; done
    for n in 2 3; do wait_synced "$d" "$n" 120; done
    write_env "$d"
}

cmd_stop() {
    [ $# -eq 1 ] || usage
    local d=$1 n pid failed=0
    [ -d "$d" ] || return 0
    # The joined nodes first, the bootstrapping node last.
    for n in 3 2 1; do
        pid=$(running_server "$d/n$n") || continue
        stop_pid "$pid" 60 || failed=1
    done
    [ "$failed" -eq 0 ] || die "a node did not end within 60 s and was killed"
}

node_arg() {
    case "$1" in 1 | 2 | 3) ;; *) die "node must be 1, 2 or 3: $1" ;; esac
}

cmd_kill() {
    [ $# -eq 2 ] || usage
    node_arg "$2"
    local pid
    pid=$(running_server "$1/n$2") || die "node $2 does not run"
    kill -KILL "$pid"
    while kill -0 "$pid" 2>/dev/null; do sleep 0.05; done
}

cmd_restart() {
    [ $# -eq 2 ] || usage
    node_arg "$2"
    local d
    d=$(cd "$1" && pwd)
    if server_pid "$d/n$2" >/dev/null; then die "node $2 already runs"; fi
    start_node "$d" "$2"
    wait_synced "$d" "$2" 120
}

[ $# -ge 1 ] || usage
c=$1
shift
case "$c" in
start) cmd_start "$@" ;;
stop) cmd_stop "$@" ;;
kill) cmd_kill "$@" ;;
restart) cmd_restart "$@" ;;
*) usage ;;
esac
