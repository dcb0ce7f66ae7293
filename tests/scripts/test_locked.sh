#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The locks of the project's cache (scripts/common.sh's locked), as two runs
# side by side meet them: the second says in one line that it waits, and its
# command runs only once the first's has ended; a lock whose holder was
# killed is free; the command's status is the caller's. Who goes when is told
# through fifos and seen in the kernel's table of locks, never guessed by
# waiting a while. Its scratch folder is the build
# folder's test_locked.
set -euo pipefail
source "$(dirname "$0")/../../scripts/common.sh"
scratch=$PWD/test_locked
rm -rf --one-file-system "$scratch"
mkdir "$scratch"
lock=$scratch/cache/thing.lock
waiting="Waiting for the thing ($lock)."
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf --one-file-system "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# holds FIFO: a run's command that tells FIFO once it holds the lock, then
# waits to be told to end on FIFO.end, and notes its end in the order file.
mkfifo "$scratch/held" "$scratch/held.end" "$scratch/killed" "$scratch/killed.end"
holds() {
    echo held >"$1"
    read -r _ <"$1.end"
    echo "first ended" >>"$scratch/order"
}

# The command's status, whatever it is, is locked's, and the lock is free
# once it has ended.
for status in 0 1 3; do
    got=0
    locked "$lock" "the thing" bash -c 'exit "$1"' status "$status" >/dev/null || got=$?
    [ "$got" -eq "$status" ] || fail "a command that ended with status $status: locked returned $got"
    flock -n "$lock" true || fail "the lock was still held after its command had ended"
done

# A function whose first command fails and whose next one succeeds fails:
# errexit holds inside the command, and stops it at its failure. (Bash would
# ignore errexit in the command if locked were on the left of ||.)
fails_first() {
    false
    echo "went on" >"$scratch/went-on"
}
set +e
locked "$lock" "the thing" fails_first >/dev/null
got=$?
set -e
[ "$got" -ne 0 ] || fail "a function whose first command failed: locked returned 0"
[ ! -e "$scratch/went-on" ] || fail "a function went on after its first command had failed"

# Two runs at once: the second says that it waits, and its command runs only
# once the first's has ended. The second is seen to have found the lock held
# (it says so before it waits), or its command is seen to have run. Not in
# the kernel's table of locks: in a PID namespace, as CI's, that table leaves
# out a lock whose taker, the flock command, has ended, though the shell
# that ran it still holds it.
locked "$lock" "the thing" holds "$scratch/held" >/dev/null &
pids+=($!)
read -r _ <"$scratch/held"
locked "$lock" "the thing" bash -c 'echo "second ran" >>"$1"' second "$scratch/order" >"$scratch/second.out" &
pids+=($!)
until [ -s "$scratch/second.out" ] || [ -s "$scratch/order" ]; do
    sleep 0.01
done
[ ! -s "$scratch/order" ] || fail "the second run's command ran while the first held the lock"
echo end >"$scratch/held.end"
wait "${pids[@]}"
said=$(cat "$scratch/second.out")
[ "$said" = "$waiting" ] || fail "with the lock held, the second run said \"$said\", not \"$waiting\""
order=$(cat "$scratch/order")
[ "$order" = $'first ended\nsecond ran' ] || fail "the runs' commands ended in this order:"$'\n'"$order"

# A run killed outright while it holds the lock leaves it free.
locked "$lock" "the thing" holds "$scratch/killed" >/dev/null &
pids=($!)
read -r _ <"$scratch/killed"
# The run is killed whole: its shell and the subshell that runs its command,
# which holds the lock as long as it runs. (The shell's own line on the
# killed job is no news here.)
command_pid=$(pgrep -P "${pids[0]}")
{ kill -KILL "${pids[0]}" "$command_pid"; wait "${pids[0]}" || true; } 2>/dev/null
said=$(locked "$lock" "the thing" true)
[ -z "$said" ] || fail "after its holder was killed, the lock was still held: \"$said\""
echo "PASS: the cache's locks: the command's status, a failing function's, a second run waiting, a killed holder's lock free"
