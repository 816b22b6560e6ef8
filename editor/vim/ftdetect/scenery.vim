" Scenery sources; include and macro files only where no other type claimed them.
autocmd BufRead,BufNewFile *.scn set filetype=scenery
autocmd BufRead,BufNewFile *.inc,*.mac setfiletype scenery
