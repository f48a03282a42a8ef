# The web remote with 32 clients while a sequence plays on sixteen simulated devices (prints its
# figures). Only the heartbeat of BenchRig.h is used; its header needs the widgets' includes.
add_executable(bench_webremote ${CMAKE_CURRENT_LIST_DIR}/bench_webremote.cpp)
target_link_libraries(bench_webremote PRIVATE scenora_show scenora_sim Qt6::Widgets Qt6::WebSockets)
target_compile_options(bench_webremote PRIVATE -Wall -Wextra -Wpedantic -Werror)
