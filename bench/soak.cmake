# The long-show soak: a playlist on sixteen simulated devices for hours, with faults, the traffic
# window and remote clients (prints its figures; bench/soak runs it).
add_executable(bench_soak ${CMAKE_CURRENT_LIST_DIR}/bench_soak.cpp)
target_link_libraries(bench_soak PRIVATE scenora_panels scenora_sim)
target_compile_options(bench_soak PRIVATE -Wall -Wextra -Wpedantic -Werror)
