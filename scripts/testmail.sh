#!/usr/bin/env bash
# A private Dovecot mail server (IMAP and POP3) for tests and local runs, on 127.0.0.1 only.
#
#   scripts/testmail.sh start DIR    make a test CA, a server certificate for 127.0.0.1, a passwd-file
#                                    user and the configuration in DIR, start the server on four free
#                                    loopback ports and wait until it accepts a login; writes DIR/env
#                                    (VORNA_TEST_MAIL_* assignments, one a line) and prints nothing
#   scripts/testmail.sh stop DIR     stop the server of that folder and wait for its end
#   scripts/testmail.sh ports DIR    print the ports: imap imaps pop3 pop3s
#
# Ports: IMAP plain, IMAP implicit TLS, POP3 plain, POP3 implicit TLS. The certificate names
# 127.0.0.1 only (no DNS name), so a client that connects to "localhost" sees a name mismatch.
# User "prijem", password from VORNA_TEST_MAIL_PASS or a fixed test value; the read folder
# "Prectene" exists from the start.
set -euo pipefail
PATH="$PATH:/usr/sbin:/sbin"
root=$(cd "$(dirname "$0")/.." && pwd)

usage() {
    echo "usage: $0 start DIR | stop DIR | ports DIR" >&2
    exit 2
}

die() {
    echo "testmail.sh: $*" >&2
    exit 1
}

freeport() { "$root/scripts/testdb.sh" freeport; }

server_pid() {
    local d=$1
    [ -f "$d/run/master.pid" ] || return 1
    local pid
    pid=$(cat "$d/run/master.pid" 2>/dev/null) || return 1
    [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || return 1
    printf '%s\n' "$pid"
}

make_certs() {
    local d=$1
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Vorna test CA" \
        -keyout "$d/ca.key" -out "$d/ca.crt" >/dev/null 2>&1
    openssl req -newkey rsa:2048 -nodes -subj "/CN=127.0.0.1" \
        -keyout "$d/server.key" -out "$d/server.csr" >/dev/null 2>&1
    printf 'subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' >"$d/ext.cnf"
    openssl x509 -req -in "$d/server.csr" -CA "$d/ca.crt" -CAkey "$d/ca.key" -CAcreateserial \
        -days 2 -extfile "$d/ext.cnf" -out "$d/server.crt" >/dev/null 2>&1
    # A second CA that signed nothing of this server: a client trusting only it must refuse.
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Vorna foreign CA" \
        -keyout "$d/foreign.key" -out "$d/foreign.crt" >/dev/null 2>&1
    chmod 0644 "$d/server.crt" "$d/ca.crt" "$d/foreign.crt"
    chmod 0600 "$d/server.key"
}

cmd_start() {
    [ $# -eq 1 ] || usage
    local d=$1
    mkdir -p "$d"
    d=$(cd "$d" && pwd)
    if server_pid "$d" >/dev/null; then
        die "a server already runs on $d (pid $(server_pid "$d"))"
    fi
    local user=prijem pass=${VORNA_TEST_MAIL_PASS:-Tajne-Heslo-42}
    local internal login uid gid
    if [ "$(id -u)" -eq 0 ]; then
        internal=dovecot
        login=dovenull
        uid=$(id -u dovecot)
        gid=$(id -g dovecot)
    else
        internal=$(id -un)
        login=$(id -un)
        uid=$(id -u)
        gid=$(id -g)
    fi
    # The auth process runs as another user: every folder on the way to the passwd file needs o+x.
    local p=$d
    while [ "$p" != "/" ] && [ "$p" != "/tmp" ]; do
        if [ -O "$p" ]; then chmod o+x "$p"; fi
        p=$(dirname "$p")
    done
    mkdir -p "$d/run" "$d/state" "$d/mail"
    chown "$uid:$gid" "$d/mail"
    make_certs "$d"
    printf '%s:{PLAIN}%s\n' "$user" "$pass" >"$d/passwd"
    chmod 0644 "$d/passwd"
    local pimap pimaps ppop3 ppop3s
    pimap=$(freeport)
    pimaps=$(freeport)
    ppop3=$(freeport)
    ppop3s=$(freeport)
    cat >"$d/dovecot.conf" <<EOF
base_dir = $d/run
state_dir = $d/state
log_path = $d/dovecot.log
info_log_path = $d/dovecot.log
protocols = imap pop3
listen = 127.0.0.1
ssl = yes
ssl_cert = <$d/server.crt
ssl_key = <$d/server.key
disable_plaintext_auth = no
auth_mechanisms = plain login
default_internal_user = $internal
default_login_user = $login
first_valid_uid = $uid
first_valid_gid = $gid
mail_location = maildir:$d/mail/%u
pop3_uidl_format = %08Xu%08Xv
passdb {
  driver = passwd-file
  args = scheme=PLAIN username_format=%u $d/passwd
}
userdb {
  driver = static
  args = uid=$uid gid=$gid home=$d/mail/%u
}
namespace inbox {
  inbox = yes
  separator = /
  mailbox Prectene {
    auto = create
  }
}
service imap-login {
  chroot =
  inet_listener imap {
    port = $pimap
  }
  inet_listener imaps {
    port = $pimaps
    ssl = yes
  }
}
service pop3-login {
  chroot =
  inet_listener pop3 {
    port = $ppop3
  }
  inet_listener pop3s {
    port = $ppop3s
    ssl = yes
  }
}
service anvil {
  chroot =
}
service stats {
  unix_listener stats-reader {
    mode = 0666
  }
  unix_listener stats-writer {
    mode = 0666
  }
}
EOF
    printf '%s %s %s %s\n' "$pimap" "$pimaps" "$ppop3" "$ppop3s" >"$d/ports"
    cat >"$d/env" <<EOF
VORNA_TEST_MAIL_HOST=127.0.0.1
VORNA_TEST_MAIL_IMAP=$pimap
VORNA_TEST_MAIL_IMAPS=$pimaps
VORNA_TEST_MAIL_POP3=$ppop3
VORNA_TEST_MAIL_POP3S=$ppop3s
VORNA_TEST_MAIL_USER=$user
VORNA_TEST_MAIL_PASS=$pass
VORNA_TEST_MAIL_CA=$d/ca.crt
VORNA_TEST_MAIL_FOREIGN_CA=$d/foreign.crt
VORNA_TEST_MAIL_DIR=$d
EOF
    if ! dovecot -c "$d/dovecot.conf" >"$d/start.log" 2>&1; then
        cat "$d/start.log" >&2
        tail -n 20 "$d/dovecot.log" >&2 2>/dev/null || true
        die "dovecot did not start"
    fi
    # The auth process may refuse logins for a few milliseconds after the start.
    local i
    for i in $(seq 1 200); do
        if curl -s --max-time 5 -u "$user:$pass" "imap://127.0.0.1:$pimap/" -X NOOP >/dev/null 2>&1 &&
            curl -s --max-time 5 -u "$user:$pass" "pop3://127.0.0.1:$ppop3/" -X NOOP -I >/dev/null 2>&1; then
            return 0
        fi
        sleep 0.05
    done
    tail -n 20 "$d/dovecot.log" >&2 2>/dev/null || true
    die "dovecot did not accept a login within 10 s"
}

cmd_stop() {
    [ $# -eq 1 ] || usage
    local d=$1
    [ -d "$d" ] || return 0
    d=$(cd "$d" && pwd)
    local pid
    pid=$(server_pid "$d") || return 0
    kill -TERM "$pid" 2>/dev/null || return 0
    local i
    for i in $(seq 1 200); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.05
    done
    kill -KILL "$pid" 2>/dev/null || true
    die "dovecot (pid $pid) did not end within 10 s and was killed"
}

cmd_ports() {
    [ $# -eq 1 ] || usage
    [ -f "$1/ports" ] || die "no server was started in $1"
    cat "$1/ports"
}

[ $# -ge 1 ] || usage
c=$1
shift
case "$c" in
start) cmd_start "$@" ;;
stop) cmd_stop "$@" ;;
ports) cmd_ports "$@" ;;
*) usage ;;
esac
