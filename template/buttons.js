/*
 * Offers the images shipped with this plugin wherever WordPress users write:
 * a TinyMCE button (classic editor, the block editor's Classic block), a
 * toolbar menu in every rich-text block and one inserter Media tab category
 * per image group (block editor). The block editor loads this file with its
 * page, and TinyMCE loads it again when a Classic block starts, so every part
 * is set up only where its editor is present and only once per page.
 */
(function (window, document) {
	'use strict';
	var pluginId = '#PLUGIN_PREFIX#';
	var pluginName = '#PLUGIN_NAME#';
	var groups = [
#REPEATER_MENU#
	];
	// The texts the plugin shows, translated where WordPress has a
	// translation for the plugin's text domain (its prefix). TinyMCE may run
	// this file on a page without wp.i18n: the English texts then stand.
	var i18n = window.wp && window.wp.i18n ? window.wp.i18n : {
		__: function (text) {
			return text;
		},
		_n: function (single, plural, count) {
			return count === 1 ? single : plural;
		},
		sprintf: function (format) {
			var values = Array.prototype.slice.call(arguments, 1);
			return format.replace(/%[sd]/g, function () {
				return String(values.shift());
			});
		}
	};
	var noImages = i18n.__('No images', '#PLUGIN_PREFIX#');
	var noGroups = i18n.__('No image groups', '#PLUGIN_PREFIX#');
	var noMatches = i18n.__('No images found', '#PLUGIN_PREFIX#');
	var backText = i18n.__('Back', '#PLUGIN_PREFIX#');
	var searchPlaceholder = i18n.__('Search images', '#PLUGIN_PREFIX#');
	function moreMatches(count) {
		/* translators: %d: how many more images match what was typed. */
		return i18n.sprintf(i18n._n('%d more image: type more of the name', '%d more images: type more of the name', count, '#PLUGIN_PREFIX#'), count);
	}
	var script = document.currentScript;
	// The script lies in the plugin's top folder; TinyMCE hands its plugins
	// the same folder as their url.
	var scriptFolder = script && script.src ? script.src.replace(/[?#].*$/, '').replace(/\/[^/]*$/, '') : '';
	var done = window[pluginId + '_editor_parts'] || {};
	window[pluginId + '_editor_parts'] = done;

	// encodeURIComponent leaves ' ( ) ! * alone; a preview's address goes
	// into a CSS url(...), and an address may reach HTML, so those go too.
	function encodePathSegment(segment) {
		return encodeURIComponent(segment).replace(/[!'()*]/g, function (c) {
			return '%' + c.charCodeAt(0).toString(16).toUpperCase();
		});
	}
	function imageUrl(base, group, image) {
		return base + '/' + encodePathSegment(group.folder) + '/' + encodePathSegment(image.value);
	}
	// A small preview stands in for the image in menus only; what is inserted
	// is always the image itself.
	function previewUrl(base, group, image) {
		if (!image.preview) {
			return imageUrl(base, group, image);
		}
		return base + '/' + image.preview.split('/').map(encodePathSegment).join('/');
	}
	// Runs show once target comes near the visible part of the screen (a
	// menu scrolled or taller than the screen hides most of its entries), so
	// that a menu fetches the previews that are seen, not all of them.
	function whenVisible(target, show) {
		var Observer = window.IntersectionObserver;
		var observer;
		if (!Observer) {
			show();
			return;
		}
		observer = new Observer(function (entries) {
			if (entries.some(function (entry) {
				return entry.isIntersecting;
			})) {
				observer.disconnect();
				show();
			}
		}, {rootMargin: '100px'});
		observer.observe(target);
	}
	function entryText(image) {
		return image.text !== '' ? image.text : image.value;
	}
	// Every inserted image carries its own size: WordPress then lazy-loads it
	// and keeps the page from shifting while it loads, and the stylesheet keeps
	// it no wider than the text it sits in.
	function sized(attributes, image) {
		if (image.width && image.height) {
			attributes.width = String(image.width);
			attributes.height = String(image.height);
		}
		return attributes;
	}
	// Screen readers hear what went in, where sighted users see it.
	function announceInserted(image) {
		var a11y = window.wp && window.wp.a11y;
		if (a11y && a11y.speak) {
			/* translators: %s: the name of the image that was inserted. */
			a11y.speak(i18n.sprintf(i18n.__('Image inserted: %s', '#PLUGIN_PREFIX#'), entryText(image)));
		}
	}
	// A group of more than partSize images opens as parts of nearly equal
	// size, none larger than partSize, each labelled by its first and last
	// entry texts: menus stay quick to open and to scan. Smaller groups are
	// one part, shown as before.
	var partSize = 100;
	function groupParts(group) {
		var count = Math.ceil(group.images.length / partSize);
		var size = Math.ceil(group.images.length / count);
		var parts = [];
		var i;
		if (group.images.length <= partSize) {
			return null;
		}
		for (i = 0; i < group.images.length; i += size) {
			parts.push(partOf(group.images.slice(i, i + size)));
		}
		return parts;
	}
	function partOf(images) {
		return {label: entryText(images[0]) + ' \u2013 ' + entryText(images[images.length - 1]), images: images};
	}
	// Beyond a screenful of entries the toolbar menu offers a search.
	var searchable = groups.reduce(function (count, group) {
		return count + group.images.length;
	}, 0) > 20;

	function registerTinymceButton(tinymce) {
		// {raw: ...} keeps TinyMCE from translating a name that happens to
		// match one of its own words.
		function untranslated(text) {
			return {raw: text};
		}
		function placeholderItem(text) {
			return {text: text, disabled: true};
		}
		tinymce.PluginManager.add(pluginId, function (editor, url) {
			function imageItem(group, image) {
				var src = imageUrl(url, group, image);
				var preview = previewUrl(url, group, image);
				return {
					text: untranslated(entryText(image)),
					icon: 'none',
					classes: pluginId + '-image',
					onpostrender: function () {
						var icon = this.getEl().querySelector('i.mce-ico');
						whenVisible(icon, function () {
							icon.style.backgroundImage = 'url("' + preview + '")';
						});
					},
					onclick: function () {
						editor.insertContent(editor.dom.createHTML('img', sized({src: src, alt: image.text}, image)));
						announceInserted(image);
					}
				};
			}
			function imageItems(group, images) {
				var items = [];
				var i;
				for (i = 0; i < images.length; i++) {
					items.push(imageItem(group, images[i]));
				}
				return items;
			}
			function groupItem(group) {
				var parts = groupParts(group);
				var items = parts ? parts.map(function (part) {
					return {text: untranslated(part.label), menu: imageItems(group, part.images)};
				}) : imageItems(group, group.images);
				if (items.length === 0) {
					items.push(placeholderItem(noImages));
				}
				return {text: untranslated(group.title), menu: items};
			}
			function menu() {
				var items = [];
				var i;
				for (i = 0; i < groups.length; i++) {
					items.push(groupItem(groups[i]));
				}
				if (items.length === 0) {
					items.push(placeholderItem(noGroups));
				}
				return items;
			}
			editor.addButton(pluginId, {
				type: 'menubutton',
				tooltip: pluginName,
				icon: pluginId,
				menu: menu()
			});
		});
	}

	// A format type is the block editor's way to put a control into the
	// toolbar of every rich-text block; it never formats any text itself.
	function registerToolbarMenu(wp) {
		var el = wp.element.createElement;
		var components = wp.components;
		var iconUrl = scriptFolder + '/custom-icon.png';
		function toolbarIcon() {
			return el('img', {className: pluginId + '-block-icon', src: iconUrl, alt: '', width: 20, height: 20});
		}
		function placeholder(key, text) {
			return el(components.MenuItem, {key: key, disabled: true}, text);
		}
		function imageEntry(props, onClose, group, image, key) {
			return el(components.MenuItem, {
				key: key,
				className: pluginId + '-entry',
				onClick: function () {
					props.onChange(wp.richText.insertObject(props.value, {
						type: 'core/image',
						attributes: sized({url: imageUrl(scriptFolder, group, image), alt: image.text}, image)
					}));
					// The caret goes back into the text, after the image, as
					// after core's own inline image; moved before the menu
					// closes, so that the menu does not hand the focus back
					// to its button, where the next key would open it again.
					props.onFocus();
					onClose();
					announceInserted(image);
				}
			}, el('img', {className: pluginId + '-preview', src: previewUrl(scriptFolder, group, image), alt: '', loading: 'lazy'}),
			el('span', {className: pluginId + '-entry-text'}, entryText(image)));
		}
		// The arrow points the way the text runs.
		function forwardArrow() {
			return wp.i18n && wp.i18n.isRTL && wp.i18n.isRTL() ? '\u2039' : '\u203a';
		}
		function partEntry(key, label, onOpen) {
			// A part replaces the list with a list of its own: announced so.
			return el(components.MenuItem, {key: key, className: pluginId + '-part', onClick: onOpen, 'aria-haspopup': 'true', 'data-part': key},
				el('span', {className: pluginId + '-entry-text'}, label),
				el('span', {className: pluginId + '-part-arrow', 'aria-hidden': 'true'}, forwardArrow()));
		}
		// The entries whose text holds query, group by group, at most
		// partSize of them: {sections: [{group, images}], more}.
		function matches(query) {
			var wanted = query.toLocaleLowerCase();
			var shown = 0;
			var more = 0;
			var sections = [];
			groups.forEach(function (group) {
				var images = [];
				group.images.forEach(function (image) {
					if (entryText(image).toLocaleLowerCase().indexOf(wanted) === -1) {
						return;
					}
					if (shown < partSize) {
						images.push(image);
						shown++;
					} else {
						more++;
					}
				});
				if (images.length) {
					sections.push({group: group, images: images});
				}
			});
			return {sections: sections, more: more};
		}
		function searchBody(props, onClose, query) {
			var found = matches(query);
			if (found.sections.length === 0) {
				return el(components.MenuGroup, null, placeholder(0, noMatches));
			}
			return found.sections.map(function (section, s) {
				var entries = section.images.map(function (image, i) {
					return imageEntry(props, onClose, section.group, image, i);
				});
				if (s === found.sections.length - 1 && found.more > 0) {
					entries.push(placeholder('more', moreMatches(found.more)));
				}
				return el(components.MenuGroup, {key: s, label: section.group.title}, entries);
			});
		}
		function menuItems(root) {
			return Array.prototype.filter.call(root.querySelectorAll('[role="menuitem"]'), function (item) {
				return !item.disabled && item.getAttribute('aria-disabled') !== 'true';
			});
		}
		// The menu shows every group; a long group lists its parts, and a
		// part, once chosen, takes the menu's place until Back (or Escape).
		// A menu of many entries has a search field at its top, which looks
		// through every group as one types.
		function MenuContent(content) {
			var props = content.props;
			var onClose = content.onClose;
			var state = wp.element.useState(null);
			var openPart = state[0];
			var setOpenPart = state[1];
			var search = wp.element.useState('');
			var query = search[0];
			var setQuery = search[1];
			var container = wp.element.useRef(null);
			var searchField = wp.element.useRef(null);
			var cameFrom = wp.element.useRef(null);
			function back() {
				cameFrom.current = openPart.group + '-' + openPart.part;
				setOpenPart(null);
			}
			// Layout effects, run as the menu's new entries are put in place:
			// the entry that had the focus is gone by then, and a passive
			// effect would leave the focus on the page for a frame (and keys
			// pressed meanwhile to the listener of the content shown before).
			wp.element.useLayoutEffect(function () {
				var root = container.current;
				var target;
				if (!root) {
					return;
				}
				if (openPart) {
					target = menuItems(root)[0];
				} else if (cameFrom.current) {
					target = root.querySelector('[data-part="' + cameFrom.current + '"]');
					cameFrom.current = null;
				} else {
					target = searchField.current || menuItems(root)[0];
				}
				if (target) {
					target.focus();
				}
			}, [openPart]);
			// Listened for on the element itself: the popover closes on an
			// Escape that reaches it unless the key was taken here first.
			wp.element.useLayoutEffect(function () {
				var root = container.current;
				function onKeyDown(event) {
					var items = menuItems(root);
					var onEntry = event.target.getAttribute && event.target.getAttribute('role') === 'menuitem';
					var target = null;
					if (event.key === 'Escape' && openPart) {
						back();
					} else if (onEntry && (event.key === 'Home' || event.key === 'End')) {
						target = event.key === 'Home' ? items[0] : items[items.length - 1];
					} else if (event.target === searchField.current && event.key === 'ArrowDown') {
						target = items[0];
					} else {
						return;
					}
					event.preventDefault();
					event.stopPropagation();
					if (target) {
						target.focus();
					}
				}
				if (!root) {
					return undefined;
				}
				root.addEventListener('keydown', onKeyDown);
				return function () {
					root.removeEventListener('keydown', onKeyDown);
				};
			}, [openPart]);
			var body;
			var trimmed = query.trim();
			if (trimmed !== '') {
				body = searchBody(props, onClose, trimmed);
			} else if (openPart) {
				var group = groups[openPart.group];
				var part = groupParts(group)[openPart.part];
				body = el(components.MenuGroup, {label: group.title + ': ' + part.label},
					el(components.MenuItem, {key: 'back', className: pluginId + '-back', onClick: back}, backText),
					part.images.map(function (image, i) {
						return imageEntry(props, onClose, group, image, i);
					}));
			} else if (groups.length === 0) {
				body = el(components.MenuGroup, null, placeholder(0, noGroups));
			} else {
				body = groups.map(function (group, g) {
					var parts = groupParts(group);
					var entries = parts ? parts.map(function (part, p) {
						return partEntry(g + '-' + p, part.label, function () {
							setOpenPart({group: g, part: p});
						});
					}) : group.images.map(function (image, i) {
						return imageEntry(props, onClose, group, image, i);
					});
					return el(components.MenuGroup, {key: g, label: group.title}, entries.length ? entries : placeholder(0, noImages));
				});
			}
			var field = searchable ? el('div', {className: pluginId + '-search'},
				el('input', {
					ref: searchField,
					type: 'search',
					className: pluginId + '-search-field',
					placeholder: searchPlaceholder,
					'aria-label': searchPlaceholder,
					value: query,
					onChange: function (event) {
						setQuery(event.target.value);
					}
				})) : null;
			return el('div', {ref: container, className: pluginId + '-menu-content'}, field, body);
		}
		// Code, preformatted text and a button's label are no place for a
		// picture: there the menu is not offered.
		var withoutImages = ['core/code', 'core/preformatted', 'core/button'];
		function ToolbarMenu(props) {
			var blockName = wp.data.useSelect(function (select) {
				var block = select('core/block-editor').getSelectedBlock();
				return block ? block.name : null;
			}, []);
			if (withoutImages.indexOf(blockName) !== -1) {
				return null;
			}
			return el(wp.blockEditor.BlockControls, {group: 'other'},
				el(components.ToolbarGroup, null,
					el(components.ToolbarDropdownMenu, {
						icon: toolbarIcon,
						label: pluginName,
						popoverProps: {className: pluginId + '-menu'}
					}, function (dropdown) {
						return el(MenuContent, {props: props, onClose: dropdown.onClose});
					})));
		}
		wp.richText.registerFormatType(pluginId.replace(/_/g, '-') + '/images', {
			title: pluginName,
			tagName: 'span',
			className: pluginId + '-images',
			edit: ToolbarMenu
		});
	}

	// Core's own categories, and those of other plugins made like this one,
	// may carry the same title; the editor refuses a second category of the
	// same label, so a taken title gets the plugin's name.
	var coreMediaLabels = ['Images', 'Videos', 'Audio', 'Openverse'];
	function uniqueLabel(taken, title) {
		var label = title;
		var n = 2;
		if (taken[label] || coreMediaLabels.indexOf(label) !== -1) {
			label = title + ' (' + pluginName + ')';
		}
		while (taken[label]) {
			label = title + ' (' + pluginName + ' ' + n + ')';
			n++;
		}
		taken[label] = true;
		return label;
	}
	// The Media tab shows its items in a column about 230 px wide: a larger
	// preview of its own, or else the image itself, which is no larger.
	function mediaPreviewUrl(base, group, image) {
		if (!image.mediaPreview) {
			return imageUrl(base, group, image);
		}
		return base + '/' + image.mediaPreview.split('/').map(encodePathSegment).join('/');
	}
	function mediaItem(group, image) {
		return {
			title: entryText(image),
			url: imageUrl(scriptFolder, group, image),
			previewUrl: mediaPreviewUrl(scriptFolder, group, image),
			alt: image.text
		};
	}
	// A long group is one category per part; a search in any of them
	// searches the whole group.
	function registerMediaCategories(blockEditor) {
		var taken = window.corvaneInserterMediaLabels || {};
		window.corvaneInserterMediaLabels = taken;
		groups.forEach(function (group, g) {
			if (group.images.length === 0) {
				return;
			}
			var parts = groupParts(group) || [{label: null, images: group.images}];
			parts.forEach(function (part, p) {
				var label = uniqueLabel(taken, part.label === null ? group.title : group.title + ' (' + part.label + ')');
				blockEditor.registerInserterMediaCategory({
					name: pluginId + '-' + g + (parts.length > 1 ? '-' + p : ''),
					/* translators: %s: the name of an image group. */
					labels: {name: label, search_items: i18n.sprintf(i18n.__('Search %s', '#PLUGIN_PREFIX#'), parts.length > 1 ? group.title : label)},
					mediaType: 'image',
					fetch: function (query) {
						var search = query && query.search ? String(query.search).trim().toLocaleLowerCase() : '';
						var images = search === '' ? part.images : group.images.filter(function (image) {
							return entryText(image).toLocaleLowerCase().indexOf(search) !== -1;
						});
						return Promise.resolve(images.map(function (image) {
							return mediaItem(group, image);
						}));
					}
				});
			});
		});
	}

	var tinymce = window.tinymce;
	if (tinymce && tinymce.PluginManager && !tinymce.PluginManager.get(pluginId)) {
		registerTinymceButton(tinymce);
	}
	var wp = window.wp;
	if (!wp || !wp.blockEditor || !wp.element || !wp.components || !wp.data) {
		return;
	}
	if (!done.toolbarMenu && wp.richText && wp.richText.registerFormatType && wp.richText.insertObject &&
		wp.blockEditor.BlockControls && wp.components.ToolbarDropdownMenu) {
		done.toolbarMenu = true;
		registerToolbarMenu(wp);
	}
	var blockEditor = wp.data.dispatch('core/block-editor');
	if (!done.mediaCategories && blockEditor && typeof blockEditor.registerInserterMediaCategory === 'function') {
		done.mediaCategories = true;
		registerMediaCategories(blockEditor);
	}
}(window, document));
