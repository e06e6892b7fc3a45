# Shared by the desktop tests that read what the window says from the accessibility bus
# (window_text.py), as a screen reader would, and click its elements by their names. Source it
# after desktop_session.sh, with $here the tests' folder, inside a session bus of the test's own.

# The page's elements, one a line (see window_text.py), saved as $out/$1.txt.
read_window() { "$here/window_text.py" >"$out/$1.txt" 2>>"$out/window_text.log"; }
# Waits until the window's text has, for each extended regex after $1, a line matching it (its
# lines are tab-separated: role, name, text, box, current, landmark); $tries readings at most.
wait_for_text() {
  local name=$1 pattern missing
  shift
  for _ in $(seq "${tries:-100}"); do
    missing=""
    if read_window "$name"; then
      for pattern in "$@"; do grep -qE -- "$pattern" "$out/$name.txt" || missing=$pattern; done
      [[ -z "$missing" ]] && return 0
    fi
    sleep 0.2
  done
  import -window "$window" "$out/$name.png"
  fail "the window never showed \"${missing:-$*}\" (see $out/$name.txt and $out/$name.png)"
}
# The box "x y w h" of the first element of $out/$1.txt whose line matches $2.
box_of() { grep -E -m1 -- "$2" "$out/$1.txt" | cut -f4 | tr ',' ' '; }
click_element() {
  local x y w h
  read -r x y w h <<<"$(box_of "$1" "$2")"
  [[ -n "$h" ]] || fail "nothing to click for \"$2\" in $out/$1.txt"
  xdotool mousemove --window "$window" $((x + w / 2)) $((y + h / 2)) click 1
}
