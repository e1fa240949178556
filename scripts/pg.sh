#!/usr/bin/env bash
# A throwaway PostgreSQL cluster on loopback, run as the postgres system user
# in a temporary folder on a free port.
#   source scripts/pg.sh; pg_throwaway_start; ...; pg_throwaway_stop
# pg_throwaway_start sets PG_TMP_DIR and PG_TMP_PORT. Tests trade durability
# for speed; PG_DURABLE=1 keeps the server's normal durable commits (benchmarks).

PG_BIN=${PG_BIN:-/usr/lib/postgresql/15/bin}

pg_as_postgres() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    sudo -u postgres -- "$@"
  fi
}

pg_free_port() {
  local p
  for p in $(shuf -i 20000-60000 -n 200); do
    if ! (exec 3<>/dev/tcp/127.0.0.1/"$p") 2>/dev/null; then
      echo "$p"
      return 0
    fi
  done
  return 1
}

pg_throwaway_start() {
  PG_TMP_DIR=$(mktemp -d /tmp/tessaly-pg.XXXXXX)
  chmod 755 "$PG_TMP_DIR"
  if [ "$(id -u)" -eq 0 ]; then chown postgres:postgres "$PG_TMP_DIR"; else sudo chown postgres:postgres "$PG_TMP_DIR"; fi
  pg_as_postgres "$PG_BIN/initdb" -D "$PG_TMP_DIR/data" -A trust -U postgres -E UTF8 --locale=C.UTF-8 >/dev/null
  local tries fast=""
  if [ "${PG_DURABLE:-0}" != "1" ]; then
    fast="-c fsync=off -c synchronous_commit=off -c full_page_writes=off"
  fi
  for tries in 1 2 3 4 5; do
    PG_TMP_PORT=$(pg_free_port)
    if pg_as_postgres "$PG_BIN/pg_ctl" -D "$PG_TMP_DIR/data" -l "$PG_TMP_DIR/log" \
         -o "-p $PG_TMP_PORT -k $PG_TMP_DIR -c listen_addresses=127.0.0.1 -c max_connections=300 -c log_lock_waits=on $fast" \
         -w start >/dev/null; then
      export PG_TMP_DIR PG_TMP_PORT
      return 0
    fi
  done
  echo "could not start PostgreSQL" >&2
  cat "$PG_TMP_DIR/log" >&2 || true
  return 1
}

pg_throwaway_stop() {
  if [ -n "${PG_TMP_DIR:-}" ] && [ -d "$PG_TMP_DIR" ]; then
    pg_as_postgres "$PG_BIN/pg_ctl" -D "$PG_TMP_DIR/data" -m immediate -w stop >/dev/null 2>&1 || true
    rm -rf "$PG_TMP_DIR"
  fi
}
