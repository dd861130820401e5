#!/usr/bin/env bash
# The camera on a host of its own: a network namespace inside the test's own, joined to
# it by a veth pair, so nothing leaves the test's namespace. The test asks for the host
# and takes it away again, all its connections with it, as a camera without power.
#   scripts/netns.sh -- tests/net/dead-peer.sh run <test binary> <simulator binary>
#   dead-peer.sh host-up          (prints the host's process id)
#   dead-peer.sh host-down <pid>
set -euo pipefail
[ "${SORVANE_IN_NETNS:-}" = "1" ] || { echo "dead-peer.sh: run it inside scripts/netns.sh" >&2; exit 2; }
self=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")

host_up() {
  # A process that only holds the host's network namespace (for no longer than the
  # test may take, and the run takes it down with it).
  unshare -n sleep 600 </dev/null >/dev/null 2>&1 &
  local holder=$!
  [ -n "${SORVANE_CAMERA_HOSTS:-}" ] && echo "$holder" >>"$SORVANE_CAMERA_HOSTS"
  for _ in $(seq 100); do
    [ "$(readlink "/proc/$holder/ns/net" 2>/dev/null)" != "$(readlink /proc/$$/ns/net)" ] && break
    sleep 0.05
  done
  ip link add vapp type veth peer name vcam
  ip link set vcam netns "$holder"
  ip addr add 10.77.0.1/24 dev vapp
  ip link set vapp up
  nsenter -t "$holder" -n --preserve-credentials sh -c \
    'ip link set lo up && ip addr add 10.77.0.2/24 dev vcam && ip link set vcam up'
  echo "$holder"
}

host_down() {
  # Connections the host still keeps (closed, their last words unsent) would keep it.
  nsenter -t "$1" -n --preserve-credentials ss -K -t -a >/dev/null 2>&1 || true
  kill "$1" 2>/dev/null || true
  # The namespace goes with its last process, and the pair with it.
  for _ in $(seq 100); do
    [ -e "/proc/$1" ] || { ip link del vapp 2>/dev/null || true; return 0; }
    sleep 0.05
  done
  echo "dead-peer.sh: the camera's host did not go" >&2
  return 1
}

case "${1:-}" in
  host-up) host_up ;;
  host-down) host_down "${2:?pid}" ;;
  run)
    command -v nsenter >/dev/null || { echo "dead-peer.sh: nsenter missing"; exit 77; }
    if ! ip link add vprobe type veth peer name vprobe2 2>/dev/null; then
      echo "dead-peer.sh: no veth pairs on this kernel"; exit 77
    fi
    ip link del vprobe
    hosts=$(mktemp)
    trap 'xargs -r kill 2>/dev/null <"$hosts" || true; rm -f "$hosts"' EXIT
    SORVANE_CAMERA_HOSTS=$hosts SORVANE_CAMERA_HOST_TOOL=$self SORVANE_CAMSIM=${3:?simulator binary} \
      "${2:?test binary}"
    ;;
  *) echo "usage: dead-peer.sh run <test> <simulator> | host-up | host-down <pid>" >&2; exit 2 ;;
esac
