# Puts the style, the script, the pictures and the module into the page's
# template, each at its marker: the page is then one file.
foreach(part TEMPLATE STYLE SCRIPT PICTURE ICON MODULE OUTPUT)
  if(NOT DEFINED ${part})
    message(FATAL_ERROR "inline.cmake needs -D${part}=...")
  endif()
endforeach()
file(READ ${TEMPLATE} page)
foreach(part STYLE SCRIPT PICTURE MODULE)
  file(READ ${${part}} text)
  # An SVG put into HTML needs no XML declaration.
  string(REGEX REPLACE "^<\\?xml[^>]*>[\r\n]*" "" text "${text}")
  # A script or style ends at the first "</" of its closing tag: none may
  # hold one.
  if(part MATCHES "STYLE|SCRIPT|MODULE" AND text MATCHES "</(script|style)")
    message(FATAL_ERROR "${${part}} holds a closing tag of its element")
  endif()
  string(FIND "${page}" "<!--${part}-->" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${TEMPLATE} has no marker <!--${part}-->")
  endif()
  string(REPLACE "<!--${part}-->" "${text}" page "${page}")
endforeach()
# The icon as a data address of the link rel=icon.
file(READ ${ICON} iconText)
string(REPLACE "%" "%25" iconText "${iconText}")
string(REPLACE "#" "%23" iconText "${iconText}")
string(REPLACE "\"" "'" iconText "${iconText}")
string(REPLACE "\n" " " iconText "${iconText}")
string(REPLACE "<!--ICON-->" "data:image/svg+xml,${iconText}" page "${page}")
file(WRITE ${OUTPUT}.tmp "${page}")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
