" Brixel code files.
autocmd BufRead,BufNewFile *.brx setfiletype brx
