# Sourced by the scripts that start services for a run (with-x.sh,
# with-orca.sh). Each service runs as the leader of a session of its own
# (setsid execs it in place, so $! is its pid and its process group) and its
# pid goes into groups; stop_groups stops each group, last started first,
# with whatever it spawned.
# shellcheck shell=bash

groups=()

stop_groups() {
    local i pid
    for ((i = ${#groups[@]} - 1; i >= 0; i--)); do
        kill -TERM -- "-${groups[i]}" 2>/dev/null
    done
    for pid in "${groups[@]}"; do
        for _ in $(seq 50); do
            kill -0 -- "-$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL -- "-$pid" 2>/dev/null
    done
    for pid in "${groups[@]}"; do
        wait "$pid" 2>/dev/null
    done
    groups=()
}

# Waits up to $1 tenths of a second for the command after it to succeed.
wait_for() {
    local tenths=$1
    shift
    for _ in $(seq "$tenths"); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
