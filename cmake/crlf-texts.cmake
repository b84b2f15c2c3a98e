# cmake -DGROFF=... -DPAGE=duochk.1 -DTEXT=duochk.txt -DCOPIES="from>to,from>to" -P crlf-texts.cmake
# The manual page as plain text, and each of COPIES, with CR LF line ends for readers on
# Windows and DOS.
execute_process(
  COMMAND ${GROFF} -man -Tascii -P-c -P-b -P-u ${PAGE}
  OUTPUT_VARIABLE text
  COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${TEXT} "${text}")
string(REPLACE "," ";" copies "${COPIES}")
foreach(copy IN LISTS copies)
  string(REPLACE ">" ";" ends "${copy}")
  list(GET ends 0 from)
  list(GET ends 1 to)
  file(READ ${from} text)
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${to} "${text}")
endforeach()
