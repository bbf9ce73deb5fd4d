#!/bin/sh
# Starts Lumavo from its program folder, found beside this launcher's own folder wherever the
# package was installed (../lib/lumavo), through any symbolic links to the launcher.
here=$(dirname "$(readlink -f "$0")")
exec "$here/../lib/lumavo/Lumavo" "$@"
