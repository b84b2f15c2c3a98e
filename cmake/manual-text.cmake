# cmake -DGROFF=... -DPAGE=duochk.1 -DTEXT=duochk.txt -DREADME=README.md -DREADME_TEXT=...
#   -P manual-text.cmake
# The manual page as plain text, and the README, with CR LF line ends for readers on Windows
# and DOS.
execute_process(
  COMMAND ${GROFF} -man -Tascii -P-c -P-b -P-u ${PAGE}
  OUTPUT_VARIABLE text
  COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${TEXT} "${text}")
file(READ ${README} readme)
string(REPLACE "\n" "\r\n" readme "${readme}")
file(WRITE ${README_TEXT} "${readme}")
