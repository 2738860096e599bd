-- wrk script: POST /api/v1/salesOrder/new, every request with an invoice number of its own.
local threads = 0
function setup(thread)
  threads = threads + 1
  thread:set("prefix", "B" .. os.time() .. "T" .. threads .. "N")
end

local counter = 0
local product = os.getenv("BENCH_PRODUCT")
local cookie = "token=" .. os.getenv("BENCH_TOKEN")

function request()
  counter = counter + 1
  local body = '{"orderItems":[{"price":118.0,"quantity":1,"product":"' .. product ..
    '","saleCGST":"9.00","saleSGST":"9.00","baseSellingPrice":"100.00","saleIGST":"18.00"}],' ..
    '"modeOfPayment":"Cash","party":null,"invoiceNum":"' .. prefix .. counter ..
    '","reciverName":null,"businessName":null,"businessAddress":null,"gst":null}'
  return wrk.format("POST", "/api/v1/salesOrder/new", {["Content-Type"] = "application/json", ["Cookie"] = cookie}, body)
end
