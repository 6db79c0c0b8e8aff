# One self-contained page: the template with each @name@ line replaced by the named file,
# @version@ by VERSION and @title@ by TITLE.
# cmake -DTEMPLATE=page.html -DOUT=intro.html -DFILES="page.css;page.js;intro.js" -DVERSION=1.0.0
#   "-DTITLE=Zambrelloquintex Intro" -P inline.cmake   (each file named by its path; the mark is its file name)
file(READ ${TEMPLATE} page)
string(REPLACE "@version@" "${VERSION}" page "${page}")
string(REPLACE "@title@" "${TITLE}" page "${page}")
foreach(path ${FILES})
  get_filename_component(name ${path} NAME)
  file(READ ${path} text)
  string(FIND "${text}" "</script" closing)
  if(NOT closing EQUAL -1)
    message(FATAL_ERROR "${path} holds </script, which would end its script element early")
  endif()
  string(REPLACE "@${name}@" "${text}" page "${page}")
endforeach()
file(WRITE ${OUT}.part "${page}")
file(RENAME ${OUT}.part ${OUT})
