-- Episode reports, conversions and health checks in turn; answers counted by class.
local i = 0
ok, client, server = 0, 0, 0
local threads = {}
local pause = tonumber(os.getenv("VELMORA_BENCH_DELAY_MS") or "0")
function setup(thread) table.insert(threads, thread) end
function delay() return pause end
function request()
  i = i + 1
  local kind = i % 3
  if kind == 0 then
    local body = '{"episodeId":"' .. (i % 10 + 1) .. '","isCompleted":true,"isPurchased":false,' ..
                 '"isFirstAttempt":false,"remoteConfigVersion":"1"}'
    return wrk.format("POST", "/updateEpisode", {["Content-Type"] = "application/json"}, body)
  elseif kind == 1 then
    return wrk.format("GET", "/convert?from=EUR&to=USD&amount=" .. (i % 100))
  end
  return wrk.format("GET", "/health")
end
function response(status)
  if status >= 500 then server = server + 1 elseif status >= 400 then client = client + 1 else ok = ok + 1 end
end
function done(summary, latency)
  local o, c, s = 0, 0, 0
  for _, t in ipairs(threads) do o = o + t:get("ok"); c = c + t:get("client"); s = s + t:get("server") end
  io.write(string.format("requests/s %.0f  p50 %.2f ms  p99 %.2f ms  2xx %d  4xx %d  5xx %d  socket errors %d\n",
    summary.requests / (summary.duration / 1e6), latency:percentile(50) / 1000, latency:percentile(99) / 1000,
    o, c, s, summary.errors.connect + summary.errors.read + summary.errors.write + summary.errors.timeout))
end
