# Copies the user interface's run-time files (see ui.cmake); run with
# -DSRC=<repo>/ui -DBIN=<build dir> at every build. Only changed files are
# written.
file(GLOB lwl ${SRC}/fr_*.lwl)
foreach(dir app tests tools/uidemo)
    file(MAKE_DIRECTORY ${BIN}/${dir})
    foreach(f ${lwl})
        file(COPY ${f} DESTINATION ${BIN}/${dir})
    endforeach()
endforeach()
file(GLOB runtime ${SRC}/diag.xml ${SRC}/*.DEF)
foreach(f ${runtime})
    file(COPY ${f} DESTINATION ${BIN}/app)
endforeach()
foreach(sub icones help)
    if(IS_DIRECTORY ${SRC}/${sub})
        file(COPY ${SRC}/${sub} DESTINATION ${BIN}/app)
    endif()
endforeach()
