# Build steps of the user-interface layer (included by platform/CMakeLists.txt):
#  - the constants header of every panel resource ui/<name>.uir, written by
#    tools/uirgen into <build>/generated/uir/<name>.h ("uir/<name>.h");
#  - the resources compiled into every program that links lunvo_platform
#    (read as ":/uir/<name>.uir");
#  - the run-time files copied beside the programs at every build: French
#    language files fr_*.lwl into the program folders (app, tests, tools),
#    and icones/, diag.xml, *.DEF and help/ into the program's working
#    folder build/app. They are globbed when copied, so new files need no
#    CMake change.
find_package(Qt6 REQUIRED COMPONENTS PrintSupport)
target_link_libraries(lunvo_platform PUBLIC Qt6::PrintSupport)

file(GLOB LUNVO_UIR_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/ui/*.uir)
set(LUNVO_UIR_GENERATED ${PROJECT_BINARY_DIR}/generated/uir)
file(MAKE_DIRECTORY ${LUNVO_UIR_GENERATED})
set(LUNVO_UIR_HEADERS)
foreach(uir ${LUNVO_UIR_FILES})
    get_filename_component(uir_name ${uir} NAME_WLE)
    set(header ${LUNVO_UIR_GENERATED}/${uir_name}.h)
    add_custom_command(OUTPUT ${header}
        COMMAND uirgen ${uir} ${header}
        DEPENDS uirgen ${uir}
        COMMENT "Constants of ui/${uir_name}.uir"
        VERBATIM)
    list(APPEND LUNVO_UIR_HEADERS ${header})
endforeach()
add_custom_target(lunvo_uir_headers DEPENDS ${LUNVO_UIR_HEADERS})
add_dependencies(lunvo_platform lunvo_uir_headers)
target_include_directories(lunvo_platform PUBLIC ${PROJECT_BINARY_DIR}/generated)

if(LUNVO_UIR_FILES)
    qt_add_resources(lunvo_platform lunvo_uir
        PREFIX /uir
        BASE ${PROJECT_SOURCE_DIR}/ui
        FILES ${LUNVO_UIR_FILES})
endif()

add_custom_target(lunvo_ui_runtime ALL
    COMMAND ${CMAKE_COMMAND} -DSRC=${PROJECT_SOURCE_DIR}/ui -DBIN=${PROJECT_BINARY_DIR}
            -P ${CMAKE_CURRENT_LIST_DIR}/uicopy.cmake
    COMMENT "Run-time files of the user interface"
    VERBATIM)
add_dependencies(lunvo_platform lunvo_ui_runtime)
