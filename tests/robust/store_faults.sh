#!/usr/bin/env bash
# The game with a damaged or unreachable store: the headless game runs and exits cleanly with
#  - a store file that is not a store: moved aside as prefs.db.corrupt-<time>, the error logged,
#    and a fresh store made that the game saved into;
#  - a data folder that cannot be made (a file stands in its way): the store runs in memory,
#    which is logged once;
#  - a data folder and store that cannot be written (read-only): the game runs on, says once
#    that it cannot store, and the stored values stay as they were;
#  - a data folder that is not there yet (nor its parents): made, and the store saved in it;
#  - the game's content folder missing beside it: the game runs on and says what it could not
#    load, and the store is saved as always.
# Prints "N passed, N failed". Usage: store_faults.sh <skyline executable>
set -uo pipefail
game=$1
work=$(mktemp -d)
bare=""
trap 'rm -rf "$work" ${bare:+"$bare"}' EXIT
passed=0 failed=0
check() {  # name, condition
  if eval "$2"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "store_faults: $1" >&2; fi
}

mkdir -p "$work/corrupt"
head -c 8192 /dev/urandom > "$work/corrupt/prefs.db"
SKYLINE_DATA_DIR="$work/corrupt" "$game" --headless --frames 120 > "$work/corrupt.log" 2>&1
check "the game did not run on a corrupt store" "[ $? -eq 0 ]"
check "the corrupt store was not moved aside" "ls '$work/corrupt' | grep -q '^prefs.db.corrupt-'"
check "the move was not logged" "grep -q 'could not be opened' '$work/corrupt.log'"
check "no fresh store was made" "[ -s '$work/corrupt/prefs.db' ]"

touch "$work/file"
SKYLINE_DATA_DIR="$work/file/skyline" "$game" --headless --frames 120 > "$work/memory.log" 2>&1
check "the game did not run without a writable folder" "[ $? -eq 0 ]"
check "the in-memory store was not logged exactly once" "[ \$(grep -c 'preferences are kept in memory only' '$work/memory.log') -eq 1 ]"

# Read-only: as root permissions do not bind, so that case runs as nobody.
mkdir -p "$work/readonly"
SKYLINE_DATA_DIR="$work/readonly" "$game" --headless --frames 60 > "$work/first.log" 2>&1
check "the game did not make its store" "[ -s '$work/readonly/prefs.db' ]"
before=$(sha256sum "$work/readonly/prefs.db" | cut -d' ' -f1)
chmod -R a-w "$work/readonly"
chmod a+rx "$work" "$work/readonly"
as=()
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
  as=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
  chmod a+rx "$(dirname "$game")"
fi
SKYLINE_DATA_DIR="$work/readonly" "${as[@]}" "$game" --headless --frames 120 > "$work/readonly.log" 2>&1
check "the game did not run on a read-only store" "[ $? -eq 0 ]"
check "the read-only store was changed" "[ \"\$(sha256sum '$work/readonly/prefs.db' | cut -d' ' -f1)\" = '$before' ]"
check "the game did not say it cannot store" "grep -qi 'read-only\\|could not store\\|cannot be written\\|kept in memory' '$work/readonly.log'"
chmod -R u+w "$work/readonly"

SKYLINE_DATA_DIR="$work/not/there/yet" "$game" --headless --frames 60 > "$work/new.log" 2>&1
check "the game did not run on a data folder not yet made" "[ $? -eq 0 ]"
check "the missing data folder was not made with the store in it" "[ -s '$work/not/there/yet/prefs.db' ]"

# The content is found beside the executable (or one folder up): a link to it two folders down
# from the build has none. A copy where the build's file system takes no link.
bare=$(mktemp -d "$(dirname "$game")/no-content.XXXXXX")
mkdir -p "$bare/bin"
ln "$game" "$bare/bin/skyline" 2>/dev/null || cp "$game" "$bare/bin/skyline"
mkdir -p "$work/bare"
SKYLINE_DATA_DIR="$work/bare" "$bare/bin/skyline" --headless --frames 60 > "$work/bare.log" 2>&1
check "the game did not run without its content" "[ $? -eq 0 ]"
check "the game did not say what it could not load" "grep -q 'no audio clip\\|no text asset\\|is missing' '$work/bare.log' '$work/bare/skyline.log'"
check "the store was not saved without the content" "[ -s '$work/bare/prefs.db' ]"
rm -rf "$bare"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
