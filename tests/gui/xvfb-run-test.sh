#!/bin/sh
# Runs a GUI test under a virtual X server of its own. xvfb-run -a looks for
# a free display from a start number; several test runs starting at the same
# number at once can end up on one server, so each run starts its search at a
# random number.
start=$(( $(od -An -N2 -tu2 /dev/urandom | tr -d ' ') % 400 + 100 ))
exec xvfb-run -a -n "$start" -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"
