#!/usr/bin/env bash
# Runs a test command, and once more if it failed (exit status neither 0 nor 77, the
# skip status). For the tests that wait on what Orca says: on a loaded machine Orca now
# and then misses an event that it reports when it is run again; a fault of ours fails
# both runs.
"$@" && exit 0
status=$?
((status == 77)) && exit 77
echo "retry_once: the first run failed (exit status $status); running it once more"
exec "$@"
