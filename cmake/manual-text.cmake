# cmake -DGROFF=... -DPAGE=duochk.1 -DTEXT=duochk.txt -P manual-text.cmake
# The manual page as plain text with CR LF line ends, for readers on Windows.
execute_process(
  COMMAND ${GROFF} -man -Tascii -P-c -P-b -P-u ${PAGE}
  OUTPUT_VARIABLE text
  COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${TEXT} "${text}")
