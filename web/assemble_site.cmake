# Puts one site together from scratch: its files side by side in OUT, and a
# service worker that caches exactly those files, each with the SHA-256 of
# its bytes, under a name that changes with their contents and its own.
# Run with -DOUT=dir -DFILES=a;b;... -DSW_TEMPLATE=file.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
file(COPY ${FILES} DESTINATION ${OUT})

file(GLOB _names RELATIVE ${OUT} ${OUT}/*)
list(SORT _names)
file(SHA256 ${SW_TEMPLATE} _digests)
string(APPEND _digests "\n")
set(_listed "")
foreach(_name IN LISTS _names)
    file(SHA256 ${OUT}/${_name} _digest)
    string(APPEND _digests "${_name} ${_digest}\n")
    # The folder's own address is its index.html.
    if(_name STREQUAL "index.html")
        string(APPEND _listed "\n  ['./', '${_digest}'],")
    endif()
    string(APPEND _listed "\n  ['${_name}', '${_digest}'],")
endforeach()
string(SHA256 _site_hash "${_digests}")
string(SUBSTRING ${_site_hash} 0 16 SITE_HASH)
set(SITE_FILES "${_listed}\n")
configure_file(${SW_TEMPLATE} ${OUT}/sw.js @ONLY)
