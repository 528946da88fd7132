# The Python of bench/ and scripts/ as Debian's flake8 (pyflakes and
# pycodestyle) checks it, with the settings of .flake8. Without flake8 the test
# fails and says so: scripts/install-deps.sh check installs it.
find_program(CORVANE_FLAKE8 flake8)
if(CORVANE_FLAKE8)
    set(lint_python_command ${CORVANE_FLAKE8} --config ${PROJECT_SOURCE_DIR}/.flake8 bench scripts)
else()
    set(lint_python_command sh -c "echo 'flake8 is not installed (Debian package flake8)' >&2 && false")
endif()
add_test(NAME lint_python COMMAND ${lint_python_command} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
set_tests_properties(lint_python PROPERTIES LABELS lint)
