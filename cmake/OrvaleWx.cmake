# Imported targets for wxWidgets: wxBase for the lower layers, wxCore for documents and app.
# wx headers are system headers so that their warnings do not fail our build.

function(orvale_wx_target name)
    cmake_parse_arguments(WX "" "" "COMPONENTS" ${ARGN})
    find_package(wxWidgets 3.2 REQUIRED COMPONENTS ${WX_COMPONENTS})
    add_library(${name} INTERFACE IMPORTED GLOBAL)
    set_target_properties(${name} PROPERTIES
        INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${wxWidgets_INCLUDE_DIRS}"
        INTERFACE_INCLUDE_DIRECTORIES "${wxWidgets_INCLUDE_DIRS}"
        INTERFACE_COMPILE_DEFINITIONS "${wxWidgets_DEFINITIONS}"
        INTERFACE_COMPILE_OPTIONS "${wxWidgets_CXX_FLAGS}"
        INTERFACE_LINK_LIBRARIES "${wxWidgets_LIBRARIES}")
endfunction()

orvale_wx_target(wx_base COMPONENTS base)
orvale_wx_target(wx_core COMPONENTS core base)
orvale_wx_target(wx_html COMPONENTS html core base)
