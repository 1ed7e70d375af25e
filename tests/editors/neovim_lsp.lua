-- Drives Neovim's own language client against brixel-pack --lsp, headless
-- (check_neovim.py runs it): opens an object's settings file of a project
-- with a mistake, waits for the diagnostic, asks for completion where a
-- script's name is being typed, and goes to that script's definition.
-- Writes what it saw as JSON to $BRIXEL_RESULT and quits.
local pack = os.getenv('BRIXEL_PACK')
local project = os.getenv('BRIXEL_PROJECT')
local result_file = os.getenv('BRIXEL_RESULT')
local seen = {}

local function finish()
  local f = io.open(result_file, 'w')
  f:write(vim.fn.json_encode(seen))
  f:close()
  vim.cmd('qall!')
end

local ok, problem = pcall(function()
  vim.cmd('edit ' .. vim.fn.fnameescape(project .. '/objects/obj_paddle.ini'))
  local buf = vim.api.nvim_get_current_buf()
  local client = vim.lsp.start_client({ name = 'brixel', cmd = { pack, '--lsp', project }, root_dir = project })
  vim.lsp.buf_attach_client(buf, client)

  -- The diagnostic of the mistake.
  seen.diagnostics_arrived = vim.wait(60000, function() return #vim.diagnostic.get(buf) > 0 end, 50)
  seen.diagnostics = {}
  for _, d in ipairs(vim.diagnostic.get(buf)) do
    table.insert(seen.diagnostics, { line = d.lnum, col = d.col, end_col = d.end_col, message = d.message })
  end

  -- Completion while a script's name is typed (an edit the server is told of).
  local count = vim.api.nvim_buf_line_count(buf)
  vim.api.nvim_buf_set_lines(buf, count, count, false, { '', '[draw]', 'code = scr_say' })
  local line = count + 2
  local uri = vim.uri_from_bufnr(buf)
  local replies = vim.lsp.buf_request_sync(buf, 'textDocument/completion',
    { textDocument = { uri = uri }, position = { line = line, character = 14 } }, 30000)
  seen.completion = {}
  for _, reply in pairs(replies or {}) do
    local items = reply.result and (reply.result.items or reply.result) or {}
    for _, item in ipairs(items) do table.insert(seen.completion, item.label) end
  end

  -- Go to definition, as the user does it: the cursor on the name, then the
  -- client's own command, which opens the file.
  vim.api.nvim_buf_set_lines(buf, line, line + 1, false, { 'code = scr_say_hello("hi");' })
  vim.api.nvim_win_set_cursor(0, { line + 1, 10 })
  vim.lsp.buf.definition()
  vim.wait(30000, function() return vim.api.nvim_buf_get_name(0):match('scr_say_hello%.brx$') ~= nil end, 50)
  seen.definition = vim.api.nvim_buf_get_name(0)
  seen.definition_line = vim.api.nvim_win_get_cursor(0)[1]

  -- Hover and signature help on the same call, back in the object's file.
  vim.cmd('buffer ' .. buf)
  replies = vim.lsp.buf_request_sync(buf, 'textDocument/signatureHelp',
    { textDocument = { uri = uri }, position = { line = line, character = 21 } }, 30000)
  for _, reply in pairs(replies or {}) do
    if reply.result and reply.result.signatures and reply.result.signatures[1] then
      seen.signature = reply.result.signatures[1].label
    end
  end
  replies = vim.lsp.buf_request_sync(buf, 'textDocument/hover',
    { textDocument = { uri = uri }, position = { line = line, character = 10 } }, 30000)
  for _, reply in pairs(replies or {}) do
    if reply.result then seen.hover = reply.result.contents.value end
  end

  vim.lsp.stop_client(client)
  seen.stopped = vim.wait(10000, function() return vim.lsp.get_client_by_id(client) == nil end, 50)
end)
if not ok then seen.error = tostring(problem) end
finish()
