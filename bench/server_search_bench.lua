-- wrk script: GET /api/v1/inventory/me?keyword=..., keywords as a person types them, in turn.
local keywords = {"ma", "mas", "masa", "masala", "tea", "cof", "coffee", "rice", "basm", "sugar 0001", "ghee",
  "soap", "biscuit", "00042", "1234", "oil", "dal", "atta", "nothing", "xyz"}
local counter = 0
local cookie = "token=" .. os.getenv("BENCH_TOKEN")

function request()
  counter = counter + 1
  local keyword = keywords[counter % #keywords + 1]:gsub(" ", "%%20")
  return wrk.format("GET", "/api/v1/inventory/me?page=1&limit=20&keyword=" .. keyword, {["Cookie"] = cookie})
end
