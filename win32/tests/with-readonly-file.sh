#!/bin/sh
# with-readonly-file.sh FILE COMMAND...: runs COMMAND while FILE holds a small
# settings section and cannot be changed. Wine run as root ignores the
# read-only attribute and the write bits, so the file is also made immutable
# where the file system allows it; the flag is always taken off again.
file=$1
shift
chattr -i "$file" 2>/dev/null
rm -f "$file"
printf '[Lab]\r\nPort=7\r\n' >"$file" || exit 1
chmod a-w "$file"
chattr +i "$file" 2>/dev/null
trap 'chattr -i "$file" 2>/dev/null; chmod u+w "$file"' EXIT
trap 'exit 1' INT TERM
"$@"
