# Builds the Debian package from this build folder into a scratch folder and checks what it holds,
# without installing anything.
add_test(NAME package_contents
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/check_package.sh ${CMAKE_BINARY_DIR})
set_tests_properties(package_contents PROPERTIES
    TIMEOUT 300
    ENVIRONMENT "CPACK_COMMAND=${CMAKE_CPACK_COMMAND}")
