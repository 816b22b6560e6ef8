# The report page's template files, turned into string constants of
# tordump_lib at build time. Included from the dump tool's build file; run
# with -P it writes the generated source.
set(_page_parts html css js)
if(CMAKE_SCRIPT_MODE_FILE)
  set(_text "// Generated from dump/html/page.html, page.css and page.js. Do not edit.\n")
  string(APPEND _text "#include \"dump/html/page_template.h\"\n\nnamespace tordump {\n")
  foreach(_part ${_page_parts})
    file(READ "${PAGE_DIR}/page.${_part}" _content)
    string(FIND "${_content}" ")tvxpage\"" _clash)
    if(NOT _clash EQUAL -1)
      message(FATAL_ERROR "page.${_part} holds the string delimiter )tvxpage\"")
    endif()
    string(TOUPPER "${_part}" _upper)
    string(SUBSTRING "${_upper}" 0 1 _first)
    string(SUBSTRING "${_part}" 1 -1 _rest)
    string(APPEND _text "\nextern const std::string_view kPage${_first}${_rest} = R\"tvxpage(${_content})tvxpage\";\n")
  endforeach()
  string(APPEND _text "\n}  // namespace tordump\n")
  file(WRITE "${OUT}.tmp" "${_text}")
  file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
  file(REMOVE "${OUT}.tmp")
  return()
endif()

set(_page_dir ${CMAKE_CURRENT_LIST_DIR})
set(_page_cpp ${CMAKE_CURRENT_BINARY_DIR}/page_template.cpp)
set(_page_inputs)
foreach(_part ${_page_parts})
  list(APPEND _page_inputs ${_page_dir}/page.${_part})
endforeach()
add_custom_command(
  OUTPUT ${_page_cpp}
  COMMAND ${CMAKE_COMMAND} -DPAGE_DIR=${_page_dir} -DOUT=${_page_cpp} -P ${_page_dir}/assets.cmake
  DEPENDS ${_page_inputs} ${_page_dir}/assets.cmake
  COMMENT "Embedding the report page template"
  VERBATIM)
target_sources(tordump_lib PRIVATE ${_page_cpp})

# The page's block texts are packed with zlib, on threads of their own.
find_package(ZLIB REQUIRED)
find_package(Threads REQUIRED)
target_link_libraries(tordump_lib PUBLIC ZLIB::ZLIB Threads::Threads)
