#!/bin/sh
# with-readonly-file.sh FILE COMMAND...: runs COMMAND while FILE holds a small
# settings section and cannot be changed. Wine run as root ignores the
# read-only attribute and the write bits, so the file is also made immutable;
# the flag is always taken off again. Where root cannot set that flag (a
# container without the capability), ZORVEX_NO_READONLY_FILE tells the test.
file=$1
shift
chattr -i "$file" 2>/dev/null
rm -f "$file"
printf '[Lab]\r\nPort=7\r\n' >"$file" || exit 1
chmod a-w "$file"
trap 'chattr -i "$file" 2>/dev/null; chmod u+w "$file"' EXIT
trap 'exit 1' INT TERM
if ! chattr +i "$file" 2>/dev/null && [ "$(id -u)" -eq 0 ]; then
    echo "note: root cannot make $file immutable here; the read-only case is left out"
    ZORVEX_NO_READONLY_FILE=1
    export ZORVEX_NO_READONLY_FILE
fi
"$@"
