#!/usr/bin/env bash
# Runs a command inside a fresh, isolated network namespace that has only the
# loopback interface, with multicast routed over it. SSDP discovery sends
# multicast on every interface, so nothing networked may run outside one.
#   scripts/netns.sh [--addr A.B.C.D]... -- command args...
set -euo pipefail
if [ "${SORVANE_IN_NETNS:-}" != "1" ]; then
  export SORVANE_IN_NETNS=1
  exec unshare -rn "$0" "$@"
fi
addrs=()
while [ $# -gt 0 ]; do
  case "$1" in
    --addr) addrs+=("$2"); shift 2 ;;
    --) shift; break ;;
    *) break ;;
  esac
done
ip link set lo up
ip link set lo multicast on
ip route add 224.0.0.0/4 dev lo
for a in "${addrs[@]}"; do ip addr add "$a/32" dev lo; done
# Refuse to go on if anything but loopback is visible.
if ip -o link show | grep -v ': lo:' | grep -q .; then
  echo "netns.sh: namespace is not isolated" >&2; exit 1
fi
exec "$@"
