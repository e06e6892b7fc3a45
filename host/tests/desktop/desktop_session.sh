# Shared by the desktop tests: runs the calling script under its own Xvfb display, starts the host,
# finds its window and takes screenshots. Source it with the host executable and output folder
# as $1 and $2.
host=$1
out=$2
mkdir -p "$out"
if [[ -z "${DISPLAY_UNDER_TEST:-}" ]]; then
  DISPLAY_UNDER_TEST=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

fail() { echo "FAIL: $*" >&2; exit 1; }
# "r,g,b" of one pixel of a screenshot.
pixel() { convert "$1" -format "%[fx:round(255*p{$2,$3}.r)],%[fx:round(255*p{$2,$3}.g)],%[fx:round(255*p{$2,$3}.b)]" info:; }
position() { xdotool getwindowgeometry "$window" | sed -n 's/.*Position: \([0-9]*,[0-9]*\).*/\1/p'; }
client_size() { xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p'; }

# SDL's disk driver stands in for a sound card: the music really plays, into a file.
start_host() {
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/audio.raw" "$host" 2>"$out/host.stderr" &
  host_pid=$!
  trap 'kill "$host_pid" 2>/dev/null || true' EXIT
  window=$(timeout 30 xdotool search --sync --name '^Radarod aru zevaz$' | head -1)
  [[ -n "$window" ]] || fail "the window did not appear"
}

# Clicks at (x, y) in the window and expects the host to end with status 0.
close_with_click() {
  xdotool mousemove --window "$window" "$1" "$2" click 1
  timeout 30 tail --pid="$host_pid" -f /dev/null || fail "the host did not exit after close_window"
  local status=0
  wait "$host_pid" || status=$?
  trap - EXIT
  [[ $status -eq 0 ]] || fail "the host exited with status $status"
}
