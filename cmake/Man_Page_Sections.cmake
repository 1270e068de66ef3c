# Gives a page made by help2man the sections a man page has: the "Exit
# status:" paragraph of a program's --help becomes the EXIT STATUS section
# (help2man keeps it as a subsection of the description). With TITLE the
# page's header names the program so: a name as long as the configurator's
# does not fit twice into a header 80 columns wide.
#   cmake -DPAGE=<roff file> [-DTITLE=<header title>] -P Man_Page_Sections.cmake
file(READ "${PAGE}" roff)
string(REGEX REPLACE "\n\\.SS \"Exit status[^\n]*:\"\n" "\n.SH \"EXIT STATUS\"\n" roff "${roff}")
if(TITLE)
  string(REGEX REPLACE "\n\\.TH [^ \n]+ " "\n.TH ${TITLE} " roff "${roff}")
endif()
file(WRITE "${PAGE}" "${roff}")
