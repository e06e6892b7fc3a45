# Shared by the whole-app desktop tests and the app benchmark: the real backend on the host's
# built-in address and a user's steps through the real window. Source it after desktop_session.sh
# with the server executable and the backend base URL as $1 and $2.
server=$1
backend_address=${2#http://}
username=adalovelace
password=lovelace1

start_backend() {
  rm -f "$out/backend.sqlite"*
  "$server" --listen "$backend_address" --database "sqlite:$out/backend.sqlite" >"$out/server.log" 2>&1 &
  server_pid=$!
  # A server that already ended must not keep the trap (under set -e) from the cleanup.
  trap 'kill "$server_pid" 2>/dev/null || true; cleanup' EXIT
  for _ in $(seq 100); do grep -q "listening on" "$out/server.log" && break; sleep 0.1; done
  grep -q "listening on" "$out/server.log" ||
    fail "the backend did not start on $backend_address (is another one running there?): $(cat "$out/server.log")"
}

# The same backend again, on its address and database (start_backend begins a new one).
stop_backend() { kill "$server_pid"; wait "$server_pid" 2>/dev/null || true; }
resume_backend() {
  "$server" --listen "$backend_address" --database "sqlite:$out/backend.sqlite" >>"$out/server.log" 2>&1 &
  server_pid=$!
  for _ in $(seq 100); do curl -sf "http://$backend_address/users" >/dev/null && return 0; sleep 0.1; done
  fail "the backend did not start again on $backend_address"
}

# Waits until the client area has the given size.
wait_for_size() {
  for _ in $(seq "${2:-100}"); do [[ "$(client_size)" == "$1" ]] && return 0; sleep 0.2; done
  import -window "$window" "$out/not-$1.png"
  fail "the window stayed at $(client_size) instead of $1 (see $out/not-$1.png)"
}

# True when the w×h area at (x, y) of a fresh screenshot named $1 shows something other than black.
painted() {
  import -window "$window" "$out/$1.png"
  [[ "$(convert "$out/$1.png" -crop "$4x$5+$2+$3" -format '%[fx:maxima]' info:)" != "0" ]]
}
wait_for_paint() {
  for _ in $(seq 150); do painted "$@" && return 0; sleep 0.2; done
  fail "nothing painted for $1 (see $out/$1.png)"
}

# Typing goes key by key; the pages drop Shift-typed keys, so the e-mail's "@" is pasted.
type_into() { xdotool mousemove --window "$window" "$1" "$2" click 1 && xdotool type --delay 90 "$3"; }
paste_into() {
  printf '%s' "$3" | xclip -selection clipboard
  xdotool mousemove --window "$window" "$1" "$2" click 1 key ctrl+v
}

# From the login screen through sign-up to the home screen.
sign_up() {
  wait_for_size 400x650
  wait_for_paint login 140 225 120 40   # the "LOGIN" heading
  xdotool mousemove --window "$window" 334 500 click 1   # "Signup"
  wait_for_size 400x800
  wait_for_paint signin 130 225 140 40
  paste_into 200 326 "$username@example.com"
  type_into 200 404 "$username"
  type_into 200 481 "$password"
  type_into 200 559 "$password"
  xdotool mousemove --window "$window" 200 700 click 1   # "Signin"
  wait_for_size 700x850 150
  wait_for_paint home 200 310 200 100
}

# Polls a check (its second word names its screenshot) until it holds.
wait_until() {
  local what=$1; shift
  for _ in $(seq 150); do "$@" && return 0; sleep 0.2; done
  fail "$what (see $out/$2.png)"
}

# The account ($1, the player's by default) is made over HTTP, and the login goes by keyboard alone
# (Tab to the password, Enter to send): under load a click can overtake keys typed before it, keys
# never overtake each other.
sign_up_by_http() {
  local name=${1:-$username}
  curl -sf -o /dev/null -H 'Content-Type: application/json' "http://$backend_address/user/signin" \
    -d "{\"username\":\"$name\",\"email\":\"$name@example.com\",\"password\":\"$password\",\"topScore\":0,\"createdAt\":\"\"}" ||
    fail "the backend did not create the account $name"
}
# The login screen takes input once the app has started: its logo turns from red to white.
app_started() {
  import -window "$window" "$out/$1.png"
  [[ "$(convert "$out/$1.png" -crop 100x100+150+82 +repage -fx 'r-g' -format '%[fx:maxima>0.3?1:0]' info:)" == 0 ]]
}
log_in() {
  wait_for_size 400x650
  wait_for_paint "login-$1" 140 225 120 40
  wait_until "the app did not start" app_started "started-$1"
  xdotool mousemove --window "$window" 200 328 click 1
  sleep 1
  xdotool type --delay 90 "$username"
  xdotool key Tab
  xdotool type --delay 90 "$password"
  xdotool key Return
  wait_for_size 700x850 150
  wait_for_paint "home-$1" 200 310 200 100
}

# The player's score on the board as the backend hands it to every player ("none" when not on it).
board_score() {
  curl -sf "http://$backend_address/users" |
    python3 -c "import json,sys; print(next((u['topScore'] for u in json.load(sys.stdin) if u['username']=='$username'), 'none'))"
}

click_play() { xdotool mousemove --window "$window" 128 257 click 1; }
# The turret at the centre of the field.
game_painted() { painted game 380 380 35 35; }

# Turns and fires until the troll faces get through, the jumpscare ends the game and home is back.
play_to_the_end() {
  xdotool keydown Left
  for _ in $(seq 400); do
    [[ "$(client_size)" == "700x850" ]] && break
    xdotool key space
    sleep 0.4
  done
  xdotool keyup Left
  wait_for_size 700x850
  wait_for_paint back-home 200 310 200 100
}
