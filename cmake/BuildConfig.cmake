# Build-time configuration shared with the web build: one JSON file, chosen by
# QUILLMOOR_CONFIG (default config/local.json). Addresses lose trailing slashes and
# a desktop scheme outside ^[a-z][a-z0-9+.-]{0,31}$ falls back to "quillmoor",
# exactly as the web app reads the same file.
set(QM_CONFIG_FILE "$ENV{QUILLMOOR_CONFIG}")
if(NOT QM_CONFIG_FILE)
  set(QM_CONFIG_FILE "${CMAKE_SOURCE_DIR}/config/local.json")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${QM_CONFIG_FILE}")
file(READ "${QM_CONFIG_FILE}" _qm_config_json)

function(_qm_config_string out key)
  string(JSON _value ERROR_VARIABLE _err GET "${_qm_config_json}" "${key}")
  if(_err)
    message(FATAL_ERROR "${QM_CONFIG_FILE}: missing '${key}'")
  endif()
  set(${out} "${_value}" PARENT_SCOPE)
endfunction()

function(_qm_config_address out key)
  _qm_config_string(_value "${key}")
  string(REGEX REPLACE "/+$" "" _value "${_value}")
  set(${out} "${_value}" PARENT_SCOPE)
endfunction()

_qm_config_address(QM_API_URL apiUrl)
_qm_config_address(QM_SITE_URL siteUrl)
_qm_config_address(QM_APP_URL appUrl)
_qm_config_string(QM_DESKTOP_SCHEME desktopScheme)
if(NOT QM_DESKTOP_SCHEME MATCHES "^[a-z][a-z0-9+.-]*$")
  set(QM_DESKTOP_SCHEME quillmoor)
endif()
string(LENGTH "${QM_DESKTOP_SCHEME}" _scheme_length)
if(_scheme_length GREATER 32)
  set(QM_DESKTOP_SCHEME quillmoor)
endif()
_qm_config_string(QM_WEB_VERSION version)
_qm_config_string(QM_SHELL_VERSION shellVersion)
_qm_config_string(QM_MODE mode)
_qm_config_string(QM_MOCK_API mockApi)
# Optional: the minisign public key (Base64 of its file) desktop updates must be
# signed with; a build without it installs no updates.
string(JSON QM_UPDATE_PUBLIC_KEY ERROR_VARIABLE _no_update_key GET "${_qm_config_json}"
       desktopUpdatePublicKey)
if(_no_update_key OR NOT QM_UPDATE_PUBLIC_KEY MATCHES "^[A-Za-z0-9+/=]*$")
  set(QM_UPDATE_PUBLIC_KEY "")
endif()
