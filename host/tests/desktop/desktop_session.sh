# Shared by the desktop tests: gives the calling script its own Xvfb display, starts the host,
# finds its window and takes screenshots. Source it with the host executable and output folder
# as $1 and $2.
host=$1
out=$2
mkdir -p "$out"
host_pid=""
# The host's outbox in this test's folder, empty at the start: by default it is one file per user,
# which hosts of tests running meanwhile would read and write too.
export XDG_STATE_HOME="$out/state"
rm -rf "$XDG_STATE_HOME"

backend_pid=""  # the backend stand-in, once start_backend has started it
cleanup() {
  [[ -n "$host_pid" ]] && kill "$host_pid" 2>/dev/null
  [[ -n "$backend_pid" ]] && kill "$backend_pid" 2>/dev/null
  kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

# Xvfb picks a free display itself and names it once it accepts clients (no race with other
# displays started at the same moment). Once, in a full run, the host could not open a display
# named that way (another test's server had just ended on the same number); a display that
# answers no client is therefore left for a fresh one before the host is started on it.
start_display() {
  rm -f "$out/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$out/display" 2>"$out/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 200); do [[ -s "$out/display" ]] && break; sleep 0.05; done
  [[ -s "$out/display" ]] || return 1
  export DISPLAY=":$(head -1 "$out/display")"
  xdotool getdisplaygeometry >/dev/null 2>&1
}
for attempt in 1 2 3; do
  start_display && break
  kill "$xvfb_pid" 2>/dev/null || true
  ((attempt < 3)) || { echo "FAIL: Xvfb did not start a display the host could open" >&2; exit 1; }
done

fail() { echo "FAIL: $*" >&2; exit 1; }

# The backend stand-in ($backend, a script) on the port built into the fixture host
# ($backend_port), as the coprocess BACKEND whose output the test reads; its first line is the
# port once it listens, or why it cannot.
start_backend() {
  coproc BACKEND { exec python3 "$backend" "$backend_port" 2>&1; }
  backend_pid=$BACKEND_PID
  local listening=""
  read -r -t 30 listening <&"${BACKEND[0]}" || true
  [[ "$listening" == "$backend_port" ]] ||
    fail "the backend stand-in cannot listen on $backend_port: $listening"
}
# "r,g,b" of one pixel of a screenshot.
pixel() { convert "$1" -format "%[fx:round(255*p{$2,$3}.r)],%[fx:round(255*p{$2,$3}.g)],%[fx:round(255*p{$2,$3}.b)]" info:; }
position() { xdotool getwindowgeometry "$window" | sed -n 's/.*Position: \([0-9]*,[0-9]*\).*/\1/p'; }
client_size() { xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p'; }

# SDL's disk driver stands in for a sound card: the music really plays, into a file.
start_host() {
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/audio.raw" "$host" >"$out/host.stdout" 2>"$out/host.stderr" &
  host_pid=$!
  # Polled rather than `search --sync`: a window the starting web view closes while xdotool walks
  # the tree ends that search with a BadWindow error, or now and then leaves it waiting for good
  # (seen after a restart of the host), so each search gets a few seconds.
  window=""
  for _ in $(seq 150); do
    window=$(timeout 5 xdotool search --name '^Radarod aru zevaz$' 2>/dev/null | head -1) || true
    [[ -n "$window" ]] && break
    sleep 0.2
  done
  [[ -n "$window" ]] || fail "the window did not appear"
}

# Clicks at (x, y) in the window and expects the host to end with status 0.
close_with_click() {
  xdotool mousemove --window "$window" "$1" "$2" click 1
  timeout 30 tail --pid="$host_pid" -f /dev/null || fail "the host did not exit after close_window"
  local status=0
  wait "$host_pid" || status=$?
  host_pid=""
  [[ $status -eq 0 ]] || fail "the host exited with status $status"
}
