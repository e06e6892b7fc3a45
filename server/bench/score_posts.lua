-- wrk script: POST /users/{name}/score/{score} for the signed-in bench users, and remember, per
-- user, the best top score that the server acknowledged with a 2xx answer.
-- Every score sent for user i is congruent to i modulo the user count, so the topScore of an
-- answer tells whose it is. BENCH_USERS names a file of "name cookie" lines; BENCH_ACKED is
-- where done() writes "index best" lines.

local users = {}
for line in io.lines(os.getenv("BENCH_USERS")) do
  local name, cookie = line:match("^(%S+) (%S+)$")
  users[#users + 1] = { name = name, cookie = cookie }
end
local count = #users
local threads = {}

function setup(thread)
  thread:set("offset", #threads * 10000000)
  threads[#threads + 1] = thread
end

function init()
  counter = 0
  acked = {}
end

function request()
  counter = counter + 1
  local index = counter % count
  local user = users[index + 1]
  -- Above every seeded score, so the bench users lead the leaderboard.
  local score = 100000000 + (offset + counter) * count + index
  return wrk.format("POST", "/users/" .. user.name .. "/score/" .. score, { Cookie = user.cookie }, nil)
end

function response(status, headers, body)
  if status >= 200 and status < 300 then
    local top = tonumber(body:match('"topScore":(%d+)'))
    local index = top % count
    if (acked[index] or 0) < top then acked[index] = top end
  end
end

function done(summary, latency, requests)
  local best = {}
  for _, thread in ipairs(threads) do
    local seen = thread:get("acked")
    for index, top in pairs(seen) do
      if (best[index] or 0) < top then best[index] = top end
    end
  end
  local out = io.open(os.getenv("BENCH_ACKED"), "w")
  for index, top in pairs(best) do out:write(index, " ", users[index + 1].name, " ", top, "\n") end
  out:close()
end
