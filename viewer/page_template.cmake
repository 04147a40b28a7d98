# hintview --write-page (page_writer.cpp) and the page it writes from: the web page, built by
# tools/build-web, installed into the shared data folder as the template, only where it was built, so
# that a packager's build without emscripten installs none (and --write-page then says so). The program
# finds the template from its own place, as the install lays the two out.
set(HINTVIEW_PAGE_TEMPLATE ${PROJECT_SOURCE_DIR}/build-web/hintview.html CACHE FILEPATH
    "The web page installed as the template of hintview --write-page, when it exists at the install")
set(template_dir ${CMAKE_INSTALL_DATADIR}/hintview)
set(template_name page-template.html)
if(IS_ABSOLUTE ${CMAKE_INSTALL_LIBEXECDIR} OR IS_ABSOLUTE ${template_dir})
  set(template_from_program ${CMAKE_INSTALL_FULL_DATADIR}/hintview/${template_name})
else()
  file(RELATIVE_PATH template_from_program /prefix/${CMAKE_INSTALL_LIBEXECDIR}/hintview
       /prefix/${template_dir}/${template_name})
endif()
target_sources(hintview PRIVATE page_writer.cpp)
target_link_libraries(hintview PRIVATE page_book first_screen_json tool_files)
target_compile_definitions(hintview PRIVATE HINTVIEW_PAGE_TEMPLATE_FROM_PROGRAM="${template_from_program}")
install(FILES ${HINTVIEW_PAGE_TEMPLATE} DESTINATION ${template_dir} RENAME ${template_name} OPTIONAL
        COMPONENT page)
