" Writes the name of the syntax item at every character of the buffer to the
" file $SYNTAX_NAMES: one line per buffer line, names separated by blanks.
" Run as: vim -N -u NONE -i NONE -es -S vim_names.vim FILE (VIMDIR: the runtime folder).
set nocompatible
let &runtimepath = $VIMDIR . ',' . &runtimepath
filetype on
syntax on
set filetype=scenery
let s:out = []
for s:l in range(1, line('$'))
  let s:names = []
  for s:c in range(1, col([s:l, '$']) - 1)
    let s:name = synIDattr(synID(s:l, s:c, 1), 'name')
    call add(s:names, s:name == '' ? '-' : s:name)
  endfor
  call add(s:out, join(s:names, ' '))
endfor
call add(s:out, 'errors: ' . v:errmsg)
call writefile(s:out, $SYNTAX_NAMES)
qa!
